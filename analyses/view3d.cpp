/*
 * Draws pressure images as surfaces and gives the analysis host a set of calls to drive them.
 * _3dInitialize loads a surface and its labels into the chart of a foot, Redraw sets the look, and
 * T3DChart::Render produces the pixels at each repaint. Picture renders the same surface again for
 * output, on white and without the chart's zoom. Connect3DView wraps all this in functions that
 * place the view over the active screen's pictures and do nothing, or give a null image, once the
 * view is gone.
 */
#include "analyses/view3d.h"

#include "analysis/analyse.h"
#include "model/imageoutput.h"
#include "model/palette.h"
#include "model/rounding.h"
#include "model/sample.h"
#include "model/sampledraw.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

// --- Charts -----------------------------------------------------------------------------------

T3DChart::T3DChart(QWidget* parent) : QWidget(parent) {
    L_nbImg = new QLabel(this);
    L_nbImg->setObjectName(QStringLiteral("L_nbImg"));
    L_Time = new QLabel(this);
    L_Time->setObjectName(QStringLiteral("L_Time"));
    for (QLabel* l : {L_nbImg, L_Time})
        l->setStyleSheet(QStringLiteral("color: white; background: transparent"));
    L_nbImg->move(8, 8);
}

QImage T3DChart::Render(QSize size) const {
    if (Zoom == 100) return Render3D(Surface, Palette, size, Background, Floor);
    // Zoomed: drawn larger (or smaller) about the centre.
    const QSize big(std::max(1, size.width() * Zoom / 100), std::max(1, size.height() * Zoom / 100));
    const QImage drawn = Render3D(Surface, Palette, big, Background, Floor);
    QImage out(size, QImage::Format_RGB32);
    out.fill(Background);
    QPainter p(&out);
    // A negative offset crops and a positive one leaves a border. For a width of 400, Zoom 150
    // draws 600 pixels from x = -100, and Zoom 50 draws 200 pixels from x = 100.
    p.drawImage(QPoint((size.width() - big.width()) / 2, (size.height() - big.height()) / 2), drawn);
    return out;
}

void T3DChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, Render(size()));
}

void T3DChart::resizeEvent(QResizeEvent*) {
    // The time label 60 pixels from the right edge.
    L_Time->move(std::max(0, width() - 60 - L_Time->sizeHint().width() / 2), 8);
}

Tfm3D::Tfm3D(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fm3D"));
    setWindowTitle(QStringLiteral("3D"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Ch3d = new T3DChart(this);
    Ch3d->setObjectName(QStringLiteral("Ch3d"));
    Ch3d_2 = new T3DChart(this);
    Ch3d_2->setObjectName(QStringLiteral("Ch3d_2"));
    layout->addWidget(Ch3d, 1);
    layout->addWidget(Ch3d_2, 1);
    Ch3d_2->hide();
}

int Tfm3D::_3dInitialize(const TSample& Sample, const QString& textNumImg, TFoot Foot,
                         const QString& textTime) {
    T3DChart* chart = Foot == tfRight ? Ch3d_2 : Ch3d;
    chart->Surface = Load3DSurface(Sample);
    chart->L_nbImg->setText(textNumImg);
    chart->L_Time->setText(textTime);
    chart->L_nbImg->adjustSize();
    chart->L_Time->adjustSize();
    // Redraw also removes the chart's floor, so DrawCGon3D has to come after this call for each
    // new image, or the paths disappear.
    Redraw(Qt::black, Foot);
    chart->update();
    return 1;
}

int Tfm3D::Redraw(const QColor& colorBack, TFoot Foot) {
    const TPalette& pal = PaletteOrDefault();
    for (T3DChart* c : {Ch3d, Ch3d_2}) {
        // The first chart is handled for either foot, so a call for the right foot also resets the
        // background and the floor of the left one.
        if (c == Ch3d_2 && Foot != tfRight) continue;
        c->Background = colorBack;
        c->Palette = Make3DPalette(pal, colorBack);
        c->Floor = QImage();
        c->update();
    }
    return 1;
}

void Tfm3D::DrawCGon3D(const TAcqPosturo& Acq, int numImg) {
    Ch3d->Floor = PostureFloor3D(Acq, numImg);
    Ch3d->update();
}

QImage Tfm3D::Picture(const QRect& R, TFoot theFoot) const {
    const T3DChart* chart = theFoot == tfRight ? Ch3d_2 : Ch3d;
    const int w = std::max(1, R.width());
    // Without a height, the chart's own proportions (square when it has no size).
    int h = R.height();
    // A width of 600 on a chart of 300 x 200 gives a height of 400.
    if (h <= 0)
        h = chart->width() > 0 && chart->height() > 0
                ? std::max(1, int(vantri::RoundHalfEven(double(w) * chart->height() / chart->width())))
                : w;
    // The printer look: the surface on white (its own black cells are kept), and so is the
    // floor's background.
    QImage floor = chart->Floor;
    // The top left pixel is taken as the floor's background, and every pixel of exactly that
    // colour becomes white, wherever it lies. The conversion to RGB32 makes each pixel one QRgb,
    // which the cast of the scan line relies on. The chart's own floor keeps its colours, as
    // QImage copies shared pixels before they are written.
    if (!floor.isNull()) {
        floor = floor.convertToFormat(QImage::Format_RGB32);
        const QRgb back = floor.pixel(0, 0), white = qRgb(255, 255, 255);
        for (int y = 0; y < floor.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(floor.scanLine(y));
            for (int x = 0; x < floor.width(); ++x)
                if (line[x] == back) line[x] = white;
        }
    }
    return Render3D(chart->Surface, Make3DPalette(PaletteOrDefault(), Qt::white), QSize(w, h), Qt::white,
                    floor);
}

bool Tfm3D::ImageSave(const QRect& R, const QString& strFileName, TFoot theFoot, QString* error) const {
    return SavePictureFile(Picture(R, theFoot), strFileName, error);
}

void Tfm3D::SetDynamic(bool dynamic) {
    Ch3d_2->setVisible(dynamic);
}

T3DView Connect3DView(TfmAnalyse& host, Tfm3D& view) {
    // The host is held as a plain pointer, so it must outlive the returned calls; only the view is
    // guarded.
    TfmAnalyse* h = &host;
    QPointer<Tfm3D> v = &view; // the view may go before the host
    T3DView calls;
    calls.show = [h, v](bool show) {
        if (!v) return;
        if (!show) {
            v->hide();
            return;
        }
        TAnalysisScreen* screen = h->ActiveScreen();
        if (!screen) return;
        // Over the screen's pictures: both feet of a dynamic measurement, whose pictures sit in
        // panels of their own, with everything between them (the two surfaces side by side).
        QRect area;
        QWidget* parent = nullptr;
        bool oneParent = true;
        for (const auto& [img, foot] : screen->OutputImages()) {
            if (!img) continue;
            if (!parent) parent = img->parentWidget();
            oneParent = oneParent && img->parentWidget() == parent;
        }
        if (!parent) return;
        // Pictures in different panels have no common direct parent, so the screen's widget takes
        // that part. The area below is then measured in its coordinates, which setGeometry needs
        // once the view is its child.
        if (!oneParent) parent = screen->Widget();
        for (const auto& [img, foot] : screen->OutputImages())
            if (img && (img->parentWidget() == parent || parent->isAncestorOf(img)))
                area = area.united(QRect(img->mapTo(parent, QPoint(0, 0)), img->size()));
        // setParent hides the widget, so show() has to follow. raise() comes after it too, as the
        // stacking order is among the children of the new parent.
        if (v->parentWidget() != parent) v->setParent(parent);
        v->SetDynamic(h->CurAcq == taDynamic);
        v->setGeometry(area);
        v->raise();
        if (v->FirstShow) v->FirstShow = false;
        v->show();
    };
    calls.initialize = [v](const TSample& image, const QString& text, TFoot foot, const QString& time) {
        if (v) v->_3dInitialize(image, text, foot, time);
    };
    calls.drawCG = [v](const TAcqPosturo& posture, int numImg) {
        if (v) v->DrawCGon3D(posture, numImg);
    };
    calls.render = [v](QSize size, TFoot foot) {
        return v ? v->Picture(QRect(QPoint(0, 0), size), foot) : QImage();
    };
    calls.resetZoom = [v] {
        if (!v) return;
        for (T3DChart* chart : {v->Ch3d, v->Ch3d_2}) {
            chart->Zoom = 100;
            chart->update();
        }
    };
    return calls;
}
