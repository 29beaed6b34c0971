// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace scrivo
{

// Writes a recognition language file the way nothing else ever sees half of
// it: the bytes go to a new file beside the target (whose name does not end
// in ".traineddata", so the catalogue never lists it) and are renamed onto
// the target only when all of them are on disk and the container looks like
// trained data. Abandoning the writer at any point removes the new file and
// leaves the target as it was.
class LanguageFileWriter
{
public:
    explicit LanguageFileWriter(const QString& targetPath);
    LanguageFileWriter(const LanguageFileWriter&) = delete;
    LanguageFileWriter& operator=(const LanguageFileWriter&) = delete;

    // Creates the new file; false with error() set when it cannot.
    bool open();
    // Appends bytes; false with error() set when the disk refuses them.
    bool write(const char* data, qint64 size);
    // Checks the whole content and renames it into place; false with error()
    // set when the content is no trained data or the rename fails.
    bool commit();

    qint64 size() const { return m_size; }
    const QString& error() const { return m_error; }

private:
    bool fail(const QString& cause);

    QSaveFile m_file;
    QByteArray m_head;
    qint64 m_size = 0;
    QString m_error;
};

} // namespace scrivo
