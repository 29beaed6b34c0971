// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace scrivo
{

// The files named on the command line, as a file manager's "Open With" hands
// them over. Only paths are taken: an argument that looks like an option and
// names no existing file is refused, never interpreted.
struct StartFiles {
    QStringList files;   // absolute paths, in the order given
    QStringList refused; // arguments taken for options
    // "--read-screen": read text from a region of the screen at once (the
    // one option taken, for a key the user binds in the desktop).
    bool readScreen = false;

    // Where the files go: a single picture opens in the main window; PDFs
    // and several files fill the batch window (which does not start).
    bool opensBatch() const;
    bool isEmpty() const { return files.isEmpty() && refused.isEmpty() && !readScreen; }
    // A start without files goes to the instance already running, if any:
    // it comes forward (and reads from the screen when asked) instead of a
    // second window opening. Files open in a window of their own, as always.
    bool forRunningInstance() const { return files.isEmpty() && refused.isEmpty(); }
};

inline const QString kReadScreenOption = QStringLiteral("--read-screen");

// arguments without the program's own name. A path that does not exist is
// still taken: opening it gives the same message as a failed drop.
StartFiles startFilesFromArguments(const QStringList& arguments);

} // namespace scrivo
