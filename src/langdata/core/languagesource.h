// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

namespace scrivo
{

class MakerServer;

// The public repository of the engine project's trained data. Its models
// carry both the legacy and the LSTM engine, so every engine mode starts
// with a language fetched from it (the "_fast" and "_best" repositories
// hold LSTM models only).
inline constexpr char kTrainedDataRepository[] =
    "https://raw.githubusercontent.com/tesseract-ocr/tessdata/main/";

// Where recognition language languageName (its English name, the local
// file's name) is fetched from. The maker has no public server, so with the
// built-in server the file comes from the trained-data repository under its
// code name codeFile ("deu.traineddata" for "German"); a server named in
// server.conf is asked in its own form ("/php/ocr_download.php?lang=German").
// An empty address when the repository is to be asked and codeFile is not a
// plain "<code>.traineddata" name.
QUrl languageSourceUrl(const MakerServer& server, const QString& languageName,
                       const QString& codeFile);

} // namespace scrivo
