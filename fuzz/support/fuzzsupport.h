// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// Shared pieces of the fuzz targets: an input as bytes or as a file, the
// application object Qt's plugins need, and the property check that turns a
// broken property into a finding.
namespace scrivo::fuzz
{

// Creates the QCoreApplication once (offscreen platform, no real display).
void ensureApplication();

// The input as bytes (no copy; valid during the call).
inline QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Writes the input to name inside this process's scratch folder (in memory
// where /dev/shm exists) and returns its path, for parsers that read files.
QString writeInputFile(const QByteArray& bytes, const QString& name);

// This process's scratch folder, ending in "/".
QString scratchFolder();

// Reports a broken property with what and aborts, which libFuzzer records
// as a finding together with the input.
[[noreturn]] void fail(const char* what, const QString& detail = QString());

// Reads a few bytes at a time from the front of the input, then hands out
// the rest; out of bytes, every value is 0.
class InputReader
{
public:
    InputReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    int below(int limit) { return limit > 0 ? byte() % limit : 0; }
    QByteArray rest() const
    {
        return QByteArray(reinterpret_cast<const char*>(m_data + m_pos), qsizetype(m_size - m_pos));
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

} // namespace scrivo::fuzz

#define FUZZ_CHECK(condition, ...)                                                                 \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::scrivo::fuzz::fail(#condition __VA_OPT__(, ) __VA_ARGS__);                           \
    } while (false)
