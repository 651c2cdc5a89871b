// Script text: the least command and condition runners and the deferred queue.
#include "entities/ScriptCommands.h"

#include "entities/EntityHookLists.h"
#include "entities/ExpressionLexer.h"
#include "entities/ScriptConditions.h"
#include "entities/VRespawnComponent.h"

namespace
{
bool SameCommand(const DeferredCommand& a, const DeferredCommand& b)
{
    return a.context == b.context && a.other == b.other && a.text.GetLength() == b.text.GetLength() &&
           a.text == b.text;
}

// The reusable token arrays of commands and conditions: a line run while
// its buffer is in use (a function called from a command) lexes into a
// local array instead.
VArray<VString>& Buffer(bool condition)
{
    static VArray<VString> commands;
    static VArray<VString> conditions;
    VArray<VString>& buffer = condition ? conditions : commands;
    buffer.fixed = true;
    return buffer;
}
} // namespace

void ExecuteScriptCommand(const VString& text, Handle context, Handle other)
{
    if (text.IsEmpty())
    {
        return;
    }
    VArray<VString>& shared = Buffer(false);
    VArray<VString> local;
    VArray<VString>& tokens = shared.count == 0 ? shared : local;
    ExpressionLexer::Tokenize(text, tokens);
    if (tokens.count != 0)
    {
        const HashedString word = tokens[0].ToHashedId();
        CommandHandlerList::Invoke(&word, tokens, context, other);
    }
    tokens.count = 0;
}

bool EvaluateScriptCondition(const VString& text, Handle context, Handle other)
{
    VArray<VString>& shared = Buffer(true);
    VArray<VString> local;
    VArray<VString>& tokens = shared.count == 0 ? shared : local;
    ExpressionLexer::Tokenize(text, tokens);
    bool result = false;
    if (tokens.count != 0)
    {
        const HashedString word = tokens[0].ToHashedId();
        if (!ConditionHandlerList::Invoke(&result, &word, tokens, context, other))
        {
            result = EvaluateComparison(tokens, context, other);
        }
    }
    tokens.count = 0;
    return result;
}

bool EvaluateConditionNode(const EZNode& node, Handle context, Handle other)
{
    static const HashedString text = HashedString::FromText("Text");
    if (node.HasValue(text))
    {
        return EvaluateScriptCondition(node.GetValue(text), context, other);
    }
    const EZNode& condition = node.FindChild(0, HashedString::FromText("Condition"));
    return !condition.IsNull() && ParseConditionExpression(condition, context, other);
}

VArray<DeferredCommand>& GetDeferredCommandQueue()
{
    static VArray<DeferredCommand> queue;
    return queue;
}

namespace
{
// While a pass runs: for each queue entry, the entry whose command queued it
// (-1 for those queued before the pass), and the entry running now.
VArray<int32_t>& Parents()
{
    static VArray<int32_t> parents;
    return parents;
}
int32_t gRunning = -1;
bool gInPass = false;

// Chains longer than this wait for the next pass even with new texts.
constexpr int32_t kMaxChain = 64;

// Whether the entry repeats a command of the chain that queued it.
bool RepeatsItsChain(const VArray<DeferredCommand>& queue, uint32_t index)
{
    const DeferredCommand& command = queue[index];
    int32_t depth = 0;
    for (int32_t at = Parents()[index]; at >= 0; at = Parents()[static_cast<uint32_t>(at)])
    {
        if (SameCommand(queue[static_cast<uint32_t>(at)], command) || ++depth >= kMaxChain)
        {
            return true;
        }
    }
    return false;
}
} // namespace

void QueueDeferredCommand(const VString& text, Handle context, Handle other)
{
    DeferredCommand command;
    command.text = text;
    command.context = context;
    command.other = other;
    GetDeferredCommandQueue().Add(command);
    if (gInPass)
    {
        Parents().Add(gRunning);
    }
}

void RunDeferredScriptCommands()
{
    VArray<DeferredCommand>& queue = GetDeferredCommandQueue();
    if (gInPass)
    {
        return; // a command cannot drain the queue it runs from
    }
    gInPass = true;
    Parents().RemoveAll();
    for (uint32_t i = 0; i < queue.count; ++i)
    {
        Parents().Add(-1);
    }
    VArray<DeferredCommand> nextPass;
    // The count is read afresh and the entry copied: a command may append,
    // which can move the storage.
    for (uint32_t i = 0; i < queue.count; ++i)
    {
        const DeferredCommand command = queue[i];
        if (RepeatsItsChain(queue, i))
        {
            nextPass.Add(command);
            continue;
        }
        gRunning = static_cast<int32_t>(i);
        ExecuteScriptCommand(command.text, command.context, command.other);
    }
    gRunning = -1;
    gInPass = false;
    Parents().Clear();
    queue.count = 0;
    if (!queue.fixed && queue.minCapacity < queue.capacity)
    {
        queue.capacity /= 2;
        queue.Reallocate(true);
    }
    for (const DeferredCommand& command : nextPass)
    {
        queue.Add(command);
    }
    VRespawnComponent::RunPendingRespawns();
}
