// The engine's script command words ("add", "set", "delete", "run", ... 49
// in all) and their dispatcher, the engine's entry in CommandHandlerList.
//
// A word gets the line's tokens (token 0 is the word), the context and the
// other. Each word checks its token count and does nothing on a short line.
// Value operands are evaluated (EvaluateCondition), targets resolved
// (ResolveTarget). Words whose components are not part of the engine yet
// note that once in the log and do nothing. Main thread only.
#pragma once

#include "entities/VDatum.h"
#include "foundation/Handle.h"
#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "foundation/VString.h"

using ScriptCommandFn = void (*)(const VArray<VString>& tokens, Handle context, Handle other);

// True when the word is one of the engine's; it has then run.
bool DispatchEngineCommand(const HashedString* word, const VArray<VString>& tokens, Handle context,
                           Handle other);
// The same dispatcher under the name the game's code uses.
bool DispatchEntityCommand(const HashedString* word, const VArray<VString>& tokens, Handle context,
                           Handle other);
// Fills the word table once; later calls do nothing.
void InitCommandWordTable();
int32_t GetCommandWordCount();

// The data words' operations on the target's data component; false when it
// has none or the operation answered false.
bool AddToTargetDatum(Handle target, HashedString name, const VDatum& operand);
bool SubtractFromTargetDatum(Handle target, HashedString name, const VDatum& operand);
bool MinTargetDatum(Handle target, HashedString name, const VDatum& operand);
bool MaxTargetDatum(Handle target, HashedString name, const VDatum& operand);
bool MultiplyTargetDatum(Handle target, HashedString name, const VDatum& operand);
bool DivideTargetDatum(Handle target, HashedString name, const VDatum& operand);
bool SetTargetDatum(Handle target, HashedString name, const VDatum& operand);
bool InitTargetDatum(Handle target, HashedString name, const VDatum& operand);
bool ClearTargetDatums(Handle target);

// Notes once per word that it waits for a component the engine lacks.
void NoteWaitingScriptWord(const char* word, const char* operation);
