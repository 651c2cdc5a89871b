// Engine paths and the user's data folder.
//
// Engine paths keep their Windows form: parts separated by "\" ("/" is read
// as "\" too), a leading "\" for a path from the root. The platform layer maps
// them to the system's paths when a file is touched. The user's data lives
// under <documents>\My Games\<game folder>\, where <documents> is the
// platform's documents folder (VOST_USER_ROOT when set) written in this form.
//
// BuildFolderPath and GetUserDataFilePath follow "~", drives, a leading "\"
// and ".." wherever they appear, so they are for the engine's own constant
// paths only. Any part that comes from outside the program (a file name read
// from a save, the language setting, a download target) goes through
// JoinContainedPath instead.
#pragma once

#include "foundation/VArray.h"
#include "foundation/VString.h"

#include <cstdint>

enum PathKind : int32_t
{
    kPathKindAuto = 0,   // a folder when one exists at the path, else a file
    kPathKindFile = 1,   // the last part is a file name
    kPathKindFolder = 2, // the path names a folder; the result ends with "\"
};

// "/" becomes "\".
VString NormalizeSlashes(const VString& path);

// The parts of a path, replacing out. An empty path gives no parts; a path
// that begins with a separator gives "$ROOT$" as its first part.
void SplitPath(const VString& path, VArray<VString>& out);

// Removes empty and "." parts; a "~", "$ROOT$" or drive part ("C:") drops
// every part before it ("$ROOT$" then becomes the empty root part); ".." drops
// itself and the part before it. A ".." right after the root or a drive stays
// at the root; a leading ".." and one after another ".." are kept.
void CollapsePath(VArray<VString>& parts);

// The parts joined with "\", creating every folder on the way. By kind the
// last part is a file, a folder (created too, "\" appended), or decided by
// what exists. No parts give the empty text.
VString JoinPath(const VArray<VString>& parts, int32_t kind);

// The normalised combination of base and relative (a relative path that is
// rooted, has a drive or "~" replaces the base); creates the folders on the way.
VString BuildFolderPath(const VString& base, const VString& relative, int32_t kind);

// True when the relative path stays below whatever it is joined to: it is not
// rooted ("\x", "/x"), and none of its parts is "..", "~", "$ROOT$" (any case),
// a drive ("C:", "C:x") or ends with ":". Empty and "." parts are harmless.
bool IsContainedRelativePath(const VString& relative);

// For paths with parts from outside: BuildFolderPath(base, relative, kind)
// when IsContainedRelativePath(relative), stored in out and true. Otherwise
// false, out emptied and no folder created.
bool JoinContainedPath(const VString& base, const VString& relative, int32_t kind, VString& out);

// <documents>\<user folder name>\<titleFolder>\<subfolder> into out, where the
// user folder name comes from the application object (VCoreApp::GetInstance).
// Empty names are skipped. With create set, the documents folder and each
// folder on the way are made. The subfolder may end with "\" ("Logs\"); the
// result then does too. False (out empty) when no documents folder is known.
bool GetUserDataPath(const char* subfolder, VString& out, const char* titleFolder, bool create);

// <documents>\<user folder name>\<game folder name>\<relative>, normalised,
// with every folder on the way created. Empty when no documents folder is known.
VString GetUserDataFilePath(const VString& relative, int32_t kind);
