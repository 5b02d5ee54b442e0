#pragma once
// The mosaic's arithmetic: which images of a recording a page of thumbnails shows, how they
// are laid out, zooming and paging through them, the automatic choice of nine images for the
// report, and the texts of the four key times and three phases of a step.
//
// Image numbers are 1-based. Start and End are the first and last image shown (inclusive);
// Racine is the side of the square grid used for zooming and paging.
#include <QPoint>
#include <QSize>
#include <QString>
#include <array>
#include <vector>

struct TMosaicRange {
    int Start = 0, End = 0, Racine = 0;
    int Count = 0; // images of the recording
    bool ZoomOutEnabled = false, ZoomInEnabled = false;
    friend bool operator==(const TMosaicRange&, const TMosaicRange&) = default;
};

// Trunc(sqrt(End - Start)) + 1.
int MosaicRacine(int start, int end);
// The first page of a recording of `count` images: images 1 .. min(count, 25).
TMosaicRange MosaicFirstPage(int count);
// "Zoom avant" (fewer, larger thumbnails), "Zoom arrière", "Image précédente", "Image
// suivante"; each leaves the range unchanged when it does not apply.
void MosaicZoomIn(TMosaicRange& r);
void MosaicZoomOut(TMosaicRange& r);
void MosaicPrevious(TMosaicRange& r);
void MosaicNext(TMosaicRange& r);
// The range cannot be painted: Start or End 0, Start >= End, or either past the count.
bool MosaicRangeInvalid(const TMosaicRange& r);

// The grid of thumbnails of a page: `ratio` = columns / rows of the recording's images (1
// when 0), d = End - Start; rows = ceil(sqrt(d x ratio + 1)), columns = Round(rows / ratio)
// (at least 1), then one more row or column at a time (whichever gives cells closer to the
// images' shape) until the grid holds all d + 1 images; cells of (target width div columns) x
// (target height div rows).
struct TMosaicGrid {
    int Rows = 1, Cols = 1;
    QSize Cell;
};
TMosaicGrid MosaicGridOf(double ratio, int start, int end, QSize target);
// The image under a point of the target, 0 when the point lies on no thumbnail of the page.
int MosaicImageAt(const TMosaicGrid& g, int start, int end, QPoint p);

// The nine images of "Automatique": 1, N x k div 8 for k = 1 .. 7, and N.
std::array<int, 9> MosaicAutomatic(int count);

// The key-time texts: for each Tk > 0 its time in ms (Round(Tk' x 1000 / freq)) and its share
// "%3.1f" of the image count, Tk' being Tk counted from `first`, the image of the heel strike
// (image `first` is image 1 of the contact; a Tk outside the contact is taken at its nearer
// end); for each phase whose two bounds are set, its duration and share the same way;
// everything else empty.
struct TMosaicTimes {
    std::array<QString, 4> T, TPC;
    std::array<QString, 3> PH, PHPC;
};
TMosaicTimes MosaicTimes(const std::array<int, 4>& t, int freq, int count, int first = 1);
