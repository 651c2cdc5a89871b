// Registers the anim component class with the component registry ("Anim",
// "Animate", "Animation") and installs what other code reaches it through:
// the sprite's animation hooks, the anim entries of the health companions
// (PlaySequence, StopSequence, StopAllSequencesExcept, FrameRect) and the
// script words "anim" and "setidleanim". Called once at start-up beside the
// other behaviour registrations; repeated calls change nothing more.
#pragma once

void RegisterAnimComponents();
