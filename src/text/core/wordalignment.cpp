// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/core/wordalignment.h"

#include <algorithm>
#include <map>
#include <vector>

namespace scrivo
{
namespace
{

// The words of a text with the line each lies on.
struct Words {
    QStringList words;
    std::vector<int> lines;
};

Words wordsOf(const QString& text)
{
    Words result;
    int line = 0;
    qsizetype start = -1;
    // Ends the open word at end, if one is open; it runs at each space and once after the loop for
    // a word that ends the text.
    const auto close = [&](qsizetype end) {
        if (start >= 0) {
            result.words.append(text.mid(start, end - start));
            result.lines.push_back(line);
            start = -1;
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            close(i);
            if (c == u'\n')
                ++line;
        } else if (start < 0) {
            start = i;
        }
    }
    close(text.size());
    return result;
}

enum class Step { Same, Drop, Add };

// Beyond this many differences the rest of a changed stretch is paired in
// order: a text rewritten that much gains nothing from a finer alignment,
// and the diff's memory grows with the square of the differences.
constexpr int kMaxDifferences = 2000;

// The shortest edit from a[from..] to b[from..] (Myers' diff), excluding
// what both end with.
std::vector<Step> middleSteps(const QStringList& a, const QStringList& b, qsizetype from,
                              qsizetype aEnd, qsizetype bEnd)
{
    // n and m are the lengths of the middle stretch, after the common head and tail were removed.
    const int n = int(aEnd - from);
    const int m = int(bEnd - from);
    const int limit = std::min(n + m, kMaxDifferences);
    // Diagonals k run from -limit to limit; the two extra slots let v[offset + k - 1] and v[offset
    // + k + 1] be read at the outermost diagonals.
    std::vector<int> v(size_t(2 * limit + 3), 0);
    const int offset = limit + 1;
    std::vector<std::vector<int>> trace;
    int found = -1;
    for (int d = 0; d <= limit && found < 0; ++d) {
        // Snapshot of the furthest x on diagonals -d-1 to d+1 as round d-1 left them, which
        // backtracking reads for round d.
        trace.emplace_back(v.begin() + (offset - d - 1), v.begin() + (offset + d + 2));
        for (int k = -d; k <= d; k += 2) {
            // Either moves down (an Add) from diagonal k+1 or right (a Drop) from k-1, whichever
            // reaches further; at the outer diagonals only one move is possible.
            int x = (k == -d || (k != d && v[size_t(offset + k - 1)] < v[size_t(offset + k + 1)]))
                        ? v[size_t(offset + k + 1)]
                        : v[size_t(offset + k - 1)] + 1;
            int y = x - k;
            // Follows matching words along the diagonal.
            while (x < n && y < m && a.at(from + x) == b.at(from + y)) {
                ++x;
                ++y;
            }
            v[size_t(offset + k)] = x;
            // Both ends are reached, so d is the count of drops and adds.
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
    }
    std::vector<Step> steps;
    if (found < 0) {
        // Too far apart: paired in order.
        for (int i = 0; i < std::max(n, m); ++i) {
            if (i < n)
                steps.push_back(Step::Drop);
            if (i < m)
                steps.push_back(Step::Add);
        }
        return steps;
    }
    // Walks back from the end, one difference per round, pushing steps in reverse order.
    int x = n;
    int y = m;
    for (int d = found; d > 0; --d) {
        const std::vector<int>& before = trace[size_t(d)];
        const auto at = [&](int k) { return before[size_t(k + d + 1)]; };
        const int k = x - y;
        // Makes the same choice as the forward pass, on the snapshot of round d, so the path found
        // is retraced.
        const int previousK = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? k + 1 : k - 1;
        const int previousX = at(previousK);
        const int previousY = previousX - previousK;
        while (x > previousX && y > previousY) {
            steps.push_back(Step::Same);
            --x;
            --y;
        }
        // An unchanged x means the step came from the diagonal above, which is an Add.
        steps.push_back(x == previousX ? Step::Add : Step::Drop);
        x = previousX;
        y = previousY;
    }
    // Whatever remains before the first difference is a run of matches from the start.
    for (; x > 0; --x)
        steps.push_back(Step::Same);
    std::reverse(steps.begin(), steps.end());
    return steps;
}

// The common head and tail are taken off first. The tail loop stops short of the head, so no word
// counts twice, and equal texts leave an empty middle.
std::vector<Step> stepsBetween(const QStringList& a, const QStringList& b)
{
    qsizetype head = 0;
    while (head < a.size() && head < b.size() && a.at(head) == b.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < a.size() - head && tail < b.size() - head &&
           a.at(a.size() - 1 - tail) == b.at(b.size() - 1 - tail))
        ++tail;
    std::vector<Step> steps(size_t(head), Step::Same);
    const std::vector<Step> middle = middleSteps(a, b, head, a.size() - tail, b.size() - tail);
    steps.insert(steps.end(), middle.begin(), middle.end());
    steps.insert(steps.end(), size_t(tail), Step::Same);
    return steps;
}

class Aligner
{
public:
    // corrected starts as a copy of the recognised words, so a word that no step touches keeps its
    // text.
    Aligner(Words recognised, Words edited)
        : m_old(std::move(recognised)), m_new(std::move(edited)),
          m_placedAt(size_t(m_new.words.size()), -1), m_before(size_t(m_old.words.size())),
          m_after(size_t(m_old.words.size()))
    {
        m_result.recognised = m_old.words;
        m_result.corrected = m_old.words;
    }

    // Walks the steps with i in the recognised words and j in the edited ones; each kept word
    // closes the stretch of drops and adds before it, then becomes the anchor.
    WordCorrections run()
    {
        qsizetype i = 0;
        qsizetype j = 0;
        for (const Step step : stepsBetween(m_old.words, m_new.words)) {
            if (step == Step::Same) {
                // The stretch is closed before the anchor moves, so it is measured from the kept
                // word before it, with this one as the next anchor.
                closeStretch(i, j);
                m_placedAt[size_t(j)] = i;
                m_anchor = {i, j};
                ++i;
                ++j;
            } else if (step == Step::Drop) {
                m_drops.push_back(i++);
            } else {
                m_adds.push_back(j++);
            }
        }
        closeStretch(i, j);
        placeTheRest();
        // Joins each word with the edited words placed around it: recognised "teh cat" edited to
        // "the black cat" gives "the black" and "cat". Empty entries are deleted words, and none
        // of them ever receives a placed word.
        for (qsizetype w = 0; w < m_old.words.size(); ++w) {
            if (m_result.corrected.at(w).isEmpty())
                continue;
            QStringList all = m_before[size_t(w)];
            all.append(m_result.corrected.at(w));
            all.append(m_after[size_t(w)]);
            m_result.corrected[w] = all.join(u' ');
        }
        return m_result;
    }

private:
    // A word's line counted from the stretch's anchor: the word both texts
    // kept before it, else the one after it, else the texts' starts.
    struct Anchor {
        qsizetype old = -1;
        qsizetype edited = -1;
    };

    // Line offsets from an anchor keep stretches comparable after lines were added or removed
    // earlier; a nextAnchor at or past the end means no kept word follows.
    int relativeLine(const Words& words, qsizetype at, qsizetype anchor, qsizetype nextAnchor) const
    {
        if (anchor >= 0)
            return words.lines[size_t(at)] - words.lines[size_t(anchor)];
        if (nextAnchor < words.words.size())
            return words.lines[size_t(at)] - words.lines[size_t(nextAnchor)];
        return words.lines[size_t(at)];
    }

    // A recognised word takes the editor's word that lies on the matching
    // line of the stretch, in order; what is left is deleted or placed
    // later.
    void closeStretch(qsizetype nextOld, qsizetype nextEdited)
    {
        // Groups the stretch's added words by relative line, in text order.
        std::map<int, std::vector<qsizetype>> adds;
        for (const qsizetype j : m_adds)
            adds[relativeLine(m_new, j, m_anchor.edited, nextEdited)].push_back(j);
        std::map<int, size_t> taken;
        for (const qsizetype i : m_drops) {
            const int line = relativeLine(m_old, i, m_anchor.old, nextOld);
            const auto onLine = adds.find(line);
            // taken counts, per line, how many added words earlier drops have used, so each added
            // word is used once.
            size_t& next = taken[line];
            if (onLine == adds.end() || next >= onLine->second.size()) {
                // An empty correction marks a recognised word the user deleted.
                m_result.corrected[i].clear();
                continue;
            }
            const qsizetype j = onLine->second[next++];
            m_result.corrected[i] = m_new.words.at(j);
            // The added word is now placed; added words left over stay at -1 for placeTheRest.
            m_placedAt[size_t(j)] = i;
        }
        m_drops.clear();
        m_adds.clear();
    }

    // An edited word that no recognised word took joins the nearest placed word before it on its
    // own line, or else the nearest one after it; on a line with no placed word it goes to
    // unplaced.
    void placeTheRest()
    {
        for (qsizetype j = 0; j < m_new.words.size(); ++j) {
            if (m_placedAt[size_t(j)] >= 0)
                continue;
            const int line = m_new.lines[size_t(j)];
            qsizetype k = j - 1;
            for (; k >= 0 && m_new.lines[size_t(k)] == line; --k)
                if (m_placedAt[size_t(k)] >= 0)
                    break;
            if (k >= 0 && m_new.lines[size_t(k)] == line) {
                // Because j rises, words appended after the same placed word keep their text
                // order.
                m_after[size_t(m_placedAt[size_t(k)])].append(m_new.words.at(j));
                continue;
            }
            for (k = j + 1; k < m_new.words.size() && m_new.lines[size_t(k)] == line; ++k)
                if (m_placedAt[size_t(k)] >= 0)
                    break;
            if (k < m_new.words.size() && m_new.lines[size_t(k)] == line)
                m_before[size_t(m_placedAt[size_t(k)])].append(m_new.words.at(j));
            else
                m_result.unplaced.append(m_new.words.at(j));
        }
    }

    Words m_old;
    Words m_new;
    WordCorrections m_result;
    // The recognised word each editor word took the place of (-1: none).
    std::vector<qsizetype> m_placedAt;
    // For each recognised word, the edited words placed before it and after it.
    std::vector<QStringList> m_before;
    std::vector<QStringList> m_after;
    Anchor m_anchor;
    // The current stretch: indices of dropped recognised words and added edited words since the
    // last kept word; closeStretch empties both.
    std::vector<qsizetype> m_drops;
    std::vector<qsizetype> m_adds;
};

} // namespace

WordCorrections alignWords(const QString& recognisedText, const QString& editedText)
{
    return Aligner(wordsOf(recognisedText), wordsOf(editedText)).run();
}

// Searches forward from m_next for the page's words in a row among the recognised words, and on a
// match moves m_next past them, so pages are found only in text order. The result has one entry
// per page word, empty for a deleted word.
std::optional<QStringList> CorrectionCursor::take(const QStringList& pageWords)
{
    const QStringList& all = m_corrections.recognised;
    // An empty page matches at once without moving the cursor.
    if (pageWords.isEmpty())
        return QStringList();
    for (qsizetype at = m_next; at + pageWords.size() <= all.size(); ++at) {
        if (all.at(at) != pageWords.constFirst())
            continue;
        // The first-word test is a quick check before the whole page is compared.
        if (std::equal(pageWords.begin(), pageWords.end(), all.begin() + at)) {
            m_next = at + pageWords.size();
            return m_corrections.corrected.mid(at, pageWords.size());
        }
    }
    // With no match, m_next is left unchanged.
    return std::nullopt;
}

} // namespace scrivo
