// Script conditions: the value evaluator, comparisons and the engine's
// condition words, the engine's entry in ConditionHandlerList.
//
// A value token is, in order: a number (it starts with a digit or "-"; a
// "." makes it a Float), a quoted text, True/False, a built-in variable
// (playerxprox, disttowall, facingx, ...), a target word (a Handle datum of
// its entity), a datum of the context, the other or the player, else the
// String of its own text. A comparison is "left op right" with op one of
// eq ne lt le gt ge; the right value is first converted to the left's type.
// Short lines are false. Main thread only.
#pragma once

#include "entities/VDatum.h"
#include "foundation/EZNode.h"
#include "foundation/Handle.h"
#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "foundation/VString.h"

#include <cstdint>

using ScriptConditionFn = bool (*)(const VArray<VString>& tokens, Handle context, Handle other);

// The value of one token written into out (created empty by the caller); a
// built-in variable whose components are missing leaves out as it was.
void EvaluateCondition(Handle context, Handle other, const VString& token, VDatum& out);
// out emptied, then evaluated.
VDatum& EvaluateToDatum(VDatum& out, Handle context, Handle other, const VString& token);
// Tokens 0 to 2 as left, operator, right; false on fewer tokens.
bool EvaluateComparison(const VArray<VString>& tokens, Handle context, Handle other);
// The "Condition" child of a condition node: an "Expression", else a
// "Combination" with "Logic" AND or OR over its "Expression" children.
bool ParseConditionExpression(const EZNode& condition, Handle context, Handle other);
// The datum of the data component of the handle's object.
bool GetDatumOf(Handle holder, HashedString name, VDatum& out);

bool DispatchEngineCondition(bool* result, const HashedString* word, const VArray<VString>& tokens,
                             Handle context, Handle other);
// The same dispatcher under the name the game's code uses.
bool EvaluateEntityCondition(bool* result, const HashedString* word, const VArray<VString>& tokens,
                             Handle context, Handle other);
void InitConditionWordTable();
int32_t GetConditionWordCount();

// "roll": whether a chance beats a 32-bit draw scaled into [0, 1] and
// rounded to a float.
bool RollChance(uint32_t draw, float chance);
