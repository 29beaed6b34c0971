// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/core/batchrun.h"

#include "common/core/textfile.h"

namespace scrivo
{

BatchRun::BatchRun(QStringList queue) : m_queue(std::move(queue)), m_texts(m_queue.size()) {}

std::optional<int> BatchRun::takeNext()
{
    if (!hasNext())
        return std::nullopt;
    return m_next++;
}

void BatchRun::setText(int index, const QString& text)
{
    if (index >= 0 && index < size())
        m_texts[std::size_t(index)] = trimControl(text);
}

QString BatchRun::joinedText() const
{
    // The editor's own line break: LF.
    static const QString kBreak = QStringLiteral("\n");
    QString joined;
    for (const QString& text : m_texts) {
        if (text.isEmpty())
            continue;
        if (!joined.isEmpty())
            joined += kBreak + kBreak + kBreak;
        joined += text + kBreak;
    }
    return joined;
}

} // namespace scrivo
