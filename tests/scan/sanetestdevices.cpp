// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/sanetestdevices.h"

#include "support/test_support.h"

#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace scrivo::test
{
namespace
{

const QTemporaryDir& configFolder()
{
    static const QTemporaryDir folder(QStringLiteral("/tmp/scrivo-sane-XXXXXX"));
    static const bool named = qputenv("SANE_CONFIG_DIR", folder.path().toLocal8Bit());
    // Kept loaded for the whole process, so that the leak checker can name
    // the backend's own leaks (its reader keeps buffers that sane_exit does
    // not free) after libsane has let go of it.
    static void* const backend = dlopen(SCRIVO_SANE_TEST_BACKEND, RTLD_NOW | RTLD_NODELETE);
    Q_UNUSED(named);
    Q_UNUSED(backend);
    return folder;
}

} // namespace

void configureSaneTestDevices(int devices, const QStringList& lines)
{
    const QTemporaryDir& folder = configFolder();
    ASSERT_TRUE(folder.isValid());
    QStringList conf = {QStringLiteral("number_of_devices %1").arg(std::max(devices, 1)),
                        QStringLiteral("resolution 254"), QStringLiteral("br_x 10"),
                        QStringLiteral("br_y 20")};
    conf += lines;
    ASSERT_TRUE(writeFileBytes(folder.filePath(QStringLiteral("test.conf")),
                               conf.join(u'\n').toUtf8() + '\n'));
    ASSERT_TRUE(writeFileBytes(folder.filePath(QStringLiteral("dll.conf")),
                               devices > 0 ? QByteArray("test\n") : QByteArray()));
}

} // namespace scrivo::test
