// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

namespace scrivo
{

// Replaces the file at path as a whole: the content is written to a new file
// beside it and only renamed over the old one when every byte has reached
// the disk. A failure at any point (folder missing, disk full, permission
// lost, a writer that throws) leaves any earlier file untouched and raises a
// ScrivoError naming the file and the cause. The content is gathered in
// memory first: it is a document of text lines, and writers that ignore
// short writes (QPdfWriter) cannot truncate it that way.
void replaceFileAtomically(const QString& path, const std::function<void(QIODevice&)>& write);

void replaceFileAtomically(const QString& path, const QByteArray& content);

} // namespace scrivo
