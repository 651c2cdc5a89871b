// Running script text: command lines, condition texts and the deferred
// command queue.
//
// A line is split by ExpressionLexer. A command line's first word is offered
// to CommandHandlerList (the engine's hook first), a condition's to
// ConditionHandlerList; a condition no hook answers is a comparison of
// tokens 0 to 2 (ScriptConditions.h).
//
// Deferred commands ("Action" with "Defer") run once per fixed step, after the
// engine's part of the step, when no entity is inside its own update.
// Commands deferred while the queue runs are run in the same pass, after the
// others, unless they repeat a command of the chain that queued them (a
// function that defers itself, directly or through others): such a command
// waits for the next pass, so every pass ends. Main thread only.
#pragma once

#include "foundation/EZNode.h"
#include "foundation/Handle.h"
#include "foundation/VArray.h"
#include "foundation/VString.h"

struct DeferredCommand
{
    VString text;
    Handle context;
    Handle other;
};

// Runs one command line; nothing for an empty one or a word no hook knows.
void ExecuteScriptCommand(const VString& text, Handle context, Handle other);

// A condition node: its "Text", else its first "Condition" child
// (ParseConditionExpression); false without either.
bool EvaluateConditionNode(const EZNode& node, Handle context, Handle other);
bool EvaluateScriptCondition(const VString& text, Handle context, Handle other);

void QueueDeferredCommand(const VString& text, Handle context, Handle other);
// Runs the queue (see above), empties it and halves its storage by one step
// unless it is at its minimum, so a steady stream does not allocate each step.
// Respawns asked for meanwhile are carried out afterwards.
void RunDeferredScriptCommands();
// The process-wide queue, for the fixed step and for tests.
VArray<DeferredCommand>& GetDeferredCommandQueue();
