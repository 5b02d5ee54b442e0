#pragma once
// Pressure images of the analysis tests: both feet standing, made from the real MUN104
// plantar pressure templates, and a posture sway that moves the load between front and back.
#include "model/sample.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace analysis_fixture {

// The plate of these tests: 48 x 48 sensors of 8 mm.
inline constexpr int kPlate = 1515;

// The template of one foot: rows from the toes (row 0) to the heel.
inline std::vector<std::vector<double>> FootTemplate(bool left) {
    // The MUN104 templates kept with the test data (tests/data/mun104, with their licence).
    const QString name = QLatin1String(left ? "MUN104L.csv" : "MUN104R.csv");
    QFile f(QStringLiteral(VANTRI_TEST_DATA "/mun104/") + name);
    std::vector<std::vector<double>> rows;
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "foot template missing: " << f.fileName().toStdString();
        return rows;
    }
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QStringList cells = in.readLine().split(QLatin1Char(','));
        std::vector<double> row;
        for (const QString& c : cells)
            row.push_back(c.toDouble());
        if (!row.empty()) rows.push_back(row);
    }
    std::reverse(rows.begin(), rows.end()); // heel first in the file
    return rows;
}

// Both feet on a plate of cols x rows sensors: each foot about 70 % of the plate's height,
// the left one on the left half. Without the template files (the test fails), two plain ovals.
inline TSample StandingImage(int cols, int rows, float dimX = 8, float dimY = 8) {
    TSample s;
    s.SetBuffer(std::uint16_t(cols), std::uint16_t(rows), dimX, dimY);
    if (cols < 4 || rows < 4) {
        for (std::size_t i = 0; i < s.Buffer.size(); ++i)
            s.Buffer[i] = std::uint8_t(40 + (i * 37) % 120);
        return s;
    }
    for (int side = 0; side < 2; ++side) {
        const auto t = FootTemplate(side == 0);
        const int footH = std::max(2, rows * 7 / 10), top = (rows - footH) / 2;
        const int footW = std::max(2, std::min(cols / 2 - 2, footH * 27 / 63 + 1));
        const int left =
            side == 0 ? std::max(cols / 4 - footW / 2, 0) : std::min(cols * 3 / 4 - footW / 2, cols - footW);
        for (int y = 0; y < footH; ++y)
            for (int x = 0; x < footW; ++x) {
                double v = 0;
                if (!t.empty()) {
                    const auto& row = t[std::size_t(y * int(t.size()) / footH)];
                    v = row[std::size_t(x * int(row.size()) / footW)] * 0.55;
                } else {
                    const double dx = (x + 0.5) / footW - 0.5, dy = (y + 0.5) / footH - 0.5;
                    v = dx * dx * 4 + dy * dy * 4 < 1 ? 120 : 0;
                }
                s.Buffer[std::size_t(left + x) + std::size_t(top + y) * cols] =
                    std::uint8_t(std::clamp(v, 0.0, 255.0));
            }
    }
    return s;
}

// Frame i of a sway: the front of the feet loaded more or less than the back.
inline TSample SwayFrame(const TSample& base, int i) {
    TSample s = base;
    const double a = 0.25 * std::sin(i * 0.35), b = 0.15 * std::cos(i * 0.21);
    for (int y = 0; y < s.NbrCptY; ++y)
        for (int x = 0; x < s.NbrCptX; ++x) {
            std::uint8_t& c = s.Buffer[std::size_t(x) + std::size_t(y) * s.NbrCptX];
            const double f = 1 + (y < s.NbrCptY / 2 ? a : -a) + (x < s.NbrCptX / 2 ? b : -b);
            c = std::uint8_t(std::clamp(c * f, 0.0, 255.0));
        }
    return s;
}

// Where a rolling step lies on its plate: the foot's box, and how wide the load rolling from
// the heel to the toes is.
struct TStepLayout {
    int cols = 48, rows = 48;
    float pitch = 8;
    int top = 6, footH = 36, footW = 16, left = 16;
    double spread = 11;   // rows
    bool varyLoad = true; // the whole load rising and falling over the step
};

// Frame i of n of one step: the left foot's template loaded around a line rolling from the heel
// to the toes, mirrored left to right when asked. Without the template files (the test fails), an oval.
inline TSample RollingStepFrame(int i, int n, const TStepLayout& at, bool mirrored = false) {
    static const auto tpl = FootTemplate(true);
    TSample s;
    s.SetBuffer(std::uint16_t(at.cols), std::uint16_t(at.rows), at.pitch, at.pitch);
    const double c = at.top + at.footH - double(at.footH) * i / std::max(n - 1, 1);
    const double load = at.varyLoad ? 0.4 + 0.6 * std::sin(M_PI * (i + 0.5) / n) : 1.0;
    for (int y = 0; y < at.footH; ++y)
        for (int x = 0; x < at.footW; ++x) {
            double v = 0;
            if (!tpl.empty()) {
                const auto& row = tpl[std::size_t(y * int(tpl.size()) / at.footH)];
                v = row[std::size_t(x * int(row.size()) / at.footW)] * 0.6;
            } else {
                const double dx = (x + 0.5) / at.footW - 0.5, dy = (y + 0.5) / at.footH - 0.5;
                v = dx * dx * 4 + dy * dy * 4 < 1 ? 120 : 0;
            }
            const double d = (at.top + y - c) / at.spread;
            v *= load * (0.25 + std::exp(-d * d));
            const int col = mirrored ? at.cols - 1 - (at.left + x) : at.left + x;
            s.Buffer[std::size_t(col) + std::size_t(at.top + y) * std::size_t(at.cols)] =
                std::uint8_t(std::clamp(v, 0.0, 255.0));
        }
    return s;
}

// Folder for the pictures a person looks at.
inline QString GoldenFolder() {
    QString dir = qEnvironmentVariable("VANTRI_DRAW_OUT");
    if (dir.isEmpty()) dir = QDir::current().filePath(QStringLiteral("drawings"));
    QDir().mkpath(dir);
    return dir;
}

} // namespace analysis_fixture
