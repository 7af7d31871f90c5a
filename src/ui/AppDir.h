#pragma once
// Where the program's files are. The program file and its helpers live in the program's folder.
// The user's files (set/) stay beside the program when that folder can be written to (a build
// folder, a portable copy) or already holds a set/ folder; otherwise the program is installed and
// they go to $XDG_DATA_HOME/cuixiao/set, while the read-only files (sound/, face/) come from the
// installed share folder (<prefix>/share/cuixiao beside bin/ or lib/cuixiao/, else the program's
// folder). This file alone decides that.
#include <QString>

namespace qz {

// Which folders one run uses.
struct FileFolders {
    QString settings;  // the set/ folder itself
    QString data;      // holds sound/ and face/
};

// What the choice depends on; the probes live in the caller so that the rule can be tested
// without a read-only folder (chmod does not stop root).
struct FolderFacts {
    QString programDir;
    bool programDirWritable = false;
    QString shareDir;     // the installed share folder
    QString userDataDir;  // $XDG_DATA_HOME (or its default)
};

// The rule: an existing set/ beside the program or a writable program folder keeps everything
// beside the program; otherwise set/ goes to the user's data folder and the read-only files come
// from the share folder.
FileFolders chooseFileFolders(const FolderFacts& facts);

QString appDir();
// `relative` under the folder its first part belongs to (set/ → the user's files, sound/ and
// face/ → the read-only files, anything else → the program's folder); backslashes in it are
// folder separators.
QString appPath(const QString& relative);
// Tests point the program's folder at a temporary one; an empty text restores it.
void setAppDirForTesting(const QString& dir);

}  // namespace qz
