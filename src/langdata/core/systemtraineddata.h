// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace scrivo
{

// The folders where this computer's Tesseract keeps the recognition
// languages its packages installed (Debian's tesseract-ocr-deu puts
// deu.traineddata there): the distributions' folders that exist, the one
// Debian's library reads first at the head; each once. They are looked
// for, not asked of the library: it names its folder only when an engine
// starts, and a start without a language complains on the terminal.
QStringList SystemTrainedDataFolders();

// The first file folder/codeFile (codeFile a plain file name such as
// "deu.traineddata") that is a readable trained-data file; empty when no
// folder has one.
QString FindSystemTrainedData(const QString& codeFile, const QStringList& folders);

// Copies a trained-data file to targetPath the way a download arrives: into a
// new file beside the target, renamed into place when complete and checked.
// False with error set when it fails; the target is then untouched.
bool CopyLanguageFile(const QString& sourcePath, const QString& targetPath, QString& error);

} // namespace scrivo
