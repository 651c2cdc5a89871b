// VConfigVarMgr: the store of configuration variables.
//
// Variables live in variable sets; the set with the none id is the main set,
// the live configuration that "Config.ini" is read into and written from.
// Lookups by section and key go to the current set (normally the main set) and
// return the first match; a lookup that finds nothing appends an empty section
// or an untyped variable. Change callbacks run at registration, for every value
// set from text and on every notified change; while deferred they are queued
// and run when the deferral ends. No lock: main thread only.
//
// Pointers and references returned here stay valid until the same set or
// section gains or loses records (a registration, a lookup that creates, a
// set erased or assigned).
#pragma once

#include "foundation/HashedString.h"
#include "foundation/SettingsFile.h"
#include "foundation/VArray.h"
#include "foundation/VConfigVar.h"
#include "foundation/VMap.h"
#include "foundation/VString.h"

#include <cstdint>
#include <string>

class VConfigVarMgr
{
public:
    // The manager, created on first use; null while the program exits
    // (VCoreApp::IsExiting) and none exists.
    static VConfigVarMgr* GetInstance();
    // Teardown: deletes the manager; callbacks still queued are dropped.
    static void DestroyInstance();

    VConfigVarMgr() = default;
    VConfigVarMgr(const VConfigVarMgr&) = delete;
    VConfigVarMgr& operator=(const VConfigVarMgr&) = delete;

    // Store. Each creates what it does not find.
    VConfigSection* GetSection(HashedString section);
    VConfigSection* GetSectionInSet(HashedString set, HashedString section);
    VConfigVar* GetVar(HashedString section, HashedString key);
    // Assign to it to copy a set (records are copied by value).
    VConfigSet& GetSet(HashedString set);
    void EraseSet(HashedString set);
    HashedString GetCurrentSet() const { return mCurrentSet; }
    void SetCurrentSet(HashedString set) { mCurrentSet = set; }

    // Registration into the current set: appends a variable (even when one
    // with the key exists) whose value and default are the given default,
    // then notifies its callback when one is given.
    void RegisterInt(HashedString section, HashedString key, int32_t def, VConfigCallback callback = nullptr);
    void RegisterFloat(HashedString section, HashedString key, float def, VConfigCallback callback = nullptr);
    void RegisterBool(HashedString section, HashedString key, bool def, VConfigCallback callback = nullptr);
    void RegisterString(HashedString section, HashedString key, HashedString def,
                        VConfigCallback callback = nullptr);
    void RegisterColor(HashedString section, HashedString key, float r, float g, float b, float a,
                       VConfigCallback callback = nullptr);

    // Calls the variable's callback now, or queues it while deferred (each
    // notification is queued, duplicates included). No callback: nothing.
    void NotifyChanged(const VConfigVar& var);
    // Clearing a set flag runs the queue in order, including callbacks queued
    // by those calls, then empties it. Whoever sets the flag must clear it.
    void SetDeferCallbacks(bool defer);
    bool GetDeferCallbacks() const { return mDeferCallbacks; }

    // Sets every variable with the key in the current set's section from the
    // text, converted by its type (int and float: the leading number or 0;
    // bool: ParseBool; string: the text's id; colour: "%f,%f,%f,%f" with
    // missing parts 0), and notifies each. "def" or "default" (any case)
    // resets instead. False when no variable has the key.
    bool ParseValue(HashedString section, HashedString key, const char* text);
    // The same in the given set without callbacks; "def"/"default" are
    // ignored there (false, nothing changes).
    bool ParseValueInSet(HashedString set, HashedString section, HashedString key, const char* text);
    // A value read from a settings file: as ParseValue for the main set and
    // ParseValueInSet for others, but a text that is no value of the
    // variable's type gives the default, and a value outside its bounds is
    // clamped; either is logged with the variable's name.
    bool ParseFileValue(HashedString set, HashedString section, HashedString key, const char* text);
    // Bounds of the values a settings file may give the int or float
    // variables with the key in the current set.
    void SetBounds(HashedString section, HashedString key, float lowest, float highest);
    // Value = default and notify, for every variable with the key. False when none has it.
    bool ResetVar(HashedString section, HashedString key);
    void ResetSection(HashedString section);
    // Copies the listed sections from one set to another, replacing the
    // destination's variables; reset sets the copies to their defaults. When
    // the destination is the main set, every copied variable is notified.
    void CopySections(HashedString fromSet, HashedString toSet, VArray<HashedString> sections, bool reset);

    // Reads a configuration file into the main set (with callbacks). Missing:
    // the file is written from the current values. Unreadable: nothing is
    // changed or written.
    SettingsRead ReadFile(const char* path);
    // Writes the main set, whatever set is current. False when not written.
    bool WriteFile(const char* path);
    // The same for any set, without callbacks; a missing file is written from the set.
    SettingsRead ReadSetFile(const char* path, HashedString set);
    // Reads the text through the stream manager. False (set unchanged,
    // nothing written) when no source holds the path.
    bool ReadSetFromStream(const char* path, HashedString set);
    bool WriteSet(const char* path, HashedString set);
    // The file's text for a set, as WriteSet writes it.
    std::string FormatSet(HashedString set);
    // Applies a file's text to a set: with callbacks and "def"/"default" for
    // the main set, as ParseValueInSet for other sets.
    void ApplyText(const char* text, int32_t length, HashedString set);

    // Console listings of the current set.
    void PrintVar(HashedString section, HashedString key, VString& out, bool qualified);
    void ListSection(HashedString section, VArray<VString>& out);
    void ListSections(VArray<VString>& out);
    void ListDeltas(VArray<VString>& out);

private:
    VConfigSection* FindOrAddSection(VConfigSet& set, HashedString section);
    VConfigVar& Register(HashedString section, HashedString key, VConfigVarType type,
                         VConfigCallback callback);
    bool SetFromText(HashedString set, HashedString section, HashedString key, const char* text, bool notify,
                     bool checked);
    // The lenient conversion of ParseValue: the leading number, or 0.
    static void ConvertLoose(VConfigVar& var, const char* text);
    bool ResetInSet(HashedString set, HashedString section, HashedString key);
    void Notify(VConfigCallback callback);
    void NotifyAll(const VArray<VConfigCallback>& callbacks);

    VMap<HashedString, VConfigSet> mSets;
    HashedString mCurrentSet;
    bool mDeferCallbacks = false;
    bool mFlushing = false;
    VArray<VConfigCallback> mQueued;
};
