// VSynthEffect: one stage of the synthesiser voice's effect chain.
//
// Every effect keeps its state twice: state 0 for the samples already
// committed behind the write cursor, state 1 for the speculative samples
// ahead of it, which the next write rewrites. SaveState starts the
// speculative state from the committed one.
#pragma once

class VSynthEffect
{
public:
    virtual ~VSynthEffect() = default;
    // Copies the committed state into the speculative state.
    virtual void SaveState() = 0;
    // Replaces the sample with the effect's output; state 0 committed, 1 speculative.
    virtual void Process(float* sample, int state) = 0;
};
