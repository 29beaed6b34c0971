// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/core/error.h"

#include <QByteArray>
#include <QString>

struct Pix;

namespace tesseract
{
class TessResultRenderer;
}

namespace scrivo
{

class TTesseractOCR4;

// The failures of the documents made from recognised pages.
ScrivoError pageNotWritten();
ScrivoError cannotWriteFile(const QString& path);

// Writes the engine's last recognised page as a one-page document of
// renderer, titled title: picture (taken over) is the page at ppi. The
// renderer is taken over and deleted here, which completes its file. False
// when the renderer is null or any step fails (the file may then be
// partial).
bool writeOnePageDocument(tesseract::TessResultRenderer* renderer, const QByteArray& title,
                          TTesseractOCR4& engine, Pix* picture, int ppi);

} // namespace scrivo
