// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "image/core/pagemapping.h"

#include <QImage>

namespace scrivo
{

// Which steps of the automatic clean-up may run. Each step runs only where
// its measurement finds the page needs it, so a straight, upright, evenly
// lit page of ordinary print passes through untouched.
struct CleanUpOptions {
    // "Clean Up Pages Automatically": off hands the page over as it is.
    bool enabled = true;
    bool findPage = true;        // cut a photographed page out and undo its perspective
    bool straighten = true;      // level lines tilted by 0.1 to 45 degrees
    bool straightenLines = true; // make lines bent across the page straight
    bool turnUpright = true;     // turn pages lying on a side or upside down
    bool evenLighting = true;    // bring shadowed or unevenly lit paper to white
    bool scaleText = true;       // bring small letters to the size the engine reads best
};

// What the clean-up found and did, for reports and benchmarks.
struct CleanUpSteps {
    bool pageFound = false; // a photographed page was cut out, its perspective undone
    double lineBend = 0.0;  // the typical text line's bend in pixels (0: not measured)
    bool linesStraightened = false;
    double skewDegrees = 0.0; // the clockwise turn that levelled the lines
    int quarterTurns = 0;     // clockwise quarter turns that stood the page upright
    int backgroundSpread = 0; // grey levels between bright and dark paper
    bool lightingEvened = false;
    int xHeight = 0;    // small letters' height as found (0: unknown)
    double scale = 1.0; // the factor the page was scaled by
};

// The picture the engine reads and how it lies over the user's page.
struct CleanedPage {
    // The page itself when no step ran; otherwise an 8-bit grey copy.
    QImage picture;
    // The picture's resolution in pixels per inch (the page's, scaled with
    // it; 0 stays 0: unknown).
    int ppi = 0;
    // Maps boxes found on picture back onto the page.
    PageMapping mapping;
    CleanUpSteps steps;
};

// Measures the page and cuts it out of a photo, straightens, turns, evens,
// makes bent lines straight and scales it where the measurements call for
// it. A plain function of its arguments: safe to call
// on any thread, several at once. A null page, or one Leptonica cannot
// handle (memory), comes back as it is with the identity mapping.
CleanedPage cleanUpPage(const QImage& page, int ppi, const CleanUpOptions& options = {});

// The height of small letters the clean-up scales to, and the band in which
// a page is read at the size it has. Measured (bench_page_cleanup): the
// engine reads small print scanned at 8 px and more without error, at 6 px
// it misreads 1 %, at 5 px 17 %; scaled up, 20 px reads as well as 24 to
// 32 px for the least engine time.
inline constexpr int kBestXHeight = 20;
inline constexpr int kSmallestUnscaledXHeight = 10;
inline constexpr int kLargestUnscaledXHeight = 80;

} // namespace scrivo
