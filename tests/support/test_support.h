#pragma once

#include <QString>

namespace scrivo::test
{

// The built application folder (build/dist), as laid out by the build.
QString distDir();
// The project's source tree.
QString sourceDir();

} // namespace scrivo::test
