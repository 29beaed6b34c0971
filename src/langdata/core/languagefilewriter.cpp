// SPDX-License-Identifier: GPL-3.0-or-later
#include "langdata/core/languagefilewriter.h"

#include "langdata/core/traineddatacheck.h"

#include <QDir>

namespace scrivo
{

LanguageFileWriter::LanguageFileWriter(const QString& targetPath) : m_file(targetPath) {}

// cancelWriting makes the later QSaveFile commit discard the new file. Only the first cause is
// kept as error().
bool LanguageFileWriter::fail(const QString& cause)
{
    m_file.cancelWriting();
    if (m_error.isEmpty())
        m_error = cause;
    return false;
}

bool LanguageFileWriter::open()
{
    if (!m_file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("Cannot create %1: %2")
                        .arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString()));
    return true;
}

// Collects only the first kTrainedDataHeadBytes (8004) bytes for the check in commit. For example,
// two 5000-byte pieces add 5000 and then 3004 bytes. m_size counts every byte written.
bool LanguageFileWriter::write(const char* data, qint64 size)
{
    if (m_head.size() < kTrainedDataHeadBytes)
        m_head.append(data, qMin(size, kTrainedDataHeadBytes - m_head.size()));
    if (m_file.write(data, size) != size)
        return fail(QStringLiteral("Cannot write %1: %2")
                        .arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString()));
    m_size += size;
    return true;
}

// The content is checked before the rename, so a page that is not trained data never replaces an
// existing target.
bool LanguageFileWriter::commit()
{
    if (!IsTrainedDataContainer(m_head, m_size))
        return fail(QStringLiteral("The answer is not a recognition language file."));
    if (!m_file.commit())
        return fail(QStringLiteral("Cannot save %1: %2")
                        .arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString()));
    return true;
}

} // namespace scrivo
