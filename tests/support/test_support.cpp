#include "support/test_support.h"

namespace scrivo::test
{

QString distDir()
{
    return QStringLiteral(SCRIVO_TEST_DIST_DIR);
}
QString sourceDir()
{
    return QStringLiteral(SCRIVO_TEST_SOURCE_DIR);
}

} // namespace scrivo::test
