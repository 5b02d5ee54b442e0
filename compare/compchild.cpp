/*
 * Reads one stored measurement into a docked panel, then lays it out and paints it beside others
 * of its kind. The constructor takes the current database rows, keeps the measurement in Acq,
 * works out the figures it needs once and builds the controls; MajInfo must follow, because
 * FormResize does nothing until a caption is set. PaintScreen and ImagePaint both end in
 * paintInto, which switches on kind_, draws CurImage in localDrawMode and refreshes pGlob and the
 * figure labels. kind_ is derived from Acq and justifies the static casts to the concrete
 * measurement classes, so the two must stay in step. FormResize moves controls but paints nothing.
 */
#include "compare/compchild.h"

#include "app/db/database.h"
#include "app/db/datatable.h"
#include "app/records/loadmesure.h"
#include "model/canvas.h"
#include "model/drawcontext.h"
#include "model/helpers.h"
#include "model/palette.h"
#include "model/rounding.h"
#include "model/sampledraw.h"
#include "model/settings.h"
#include "results/dynview.h"
#include "results/openmeasurement.h"
#include "results/posture.h"
#include "results/walkview.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The analysis screens' axis switches (all off without the analysis host).
struct TAxes {
    bool axe = false, dia = false, hor = false;
};
TAxes HostAxes(const TOpenMeasurement& measurement) {
    const TViewChoices& c = measurement.Choices();
    return {c.DisplayAxe, c.DisplayDiaPos, c.DisplayHorPos};
}

// The paint options of a screen's painter with the child's draw mode and the host's axes.
template <class Options> Options PaintOptions(TDrawModes mode, const TAxes& axes) {
    Options o;
    o.DrawMode = mode;
    o.DisplayAxe = axes.axe;
    o.DisplayDiaPos = axes.dia;
    o.DisplayHorPos = axes.hor;
    return o;
}

// True for the modes whose figures paintInto takes from the maximum images instead of the current
// frame. The running branch uses its own shorter test for load and time.
bool Synthetic(TDrawModes m) {
    return m == DrawModeLoad || m == DrawModeTime || m == DrawModeRisk;
}

// Number and time texts of image k of n frames at `freq` frames per second; no time text
// without a frame rate.
std::pair<QString, QString> TimingTexts(int k, int n, int freq) {
    // A position past the last frame stands for the whole recording. With n = 30 and freq = 100, k
    // = 7 gives "7/30" and "70 ms", while k = 31 gives "G/30" and "300 ms", the time of all 30
    // frames.
    const bool global = k > n;
    const QString number = global ? QStringLiteral("G/%1").arg(n) : QStringLiteral("%1/%2").arg(k).arg(n);
    const int frames = global ? n : k;
    // Widened to 64 bits before the multiplication so that a long recording cannot overflow. The
    // division truncates: 7 frames at 30 per second give 233 ms.
    const QString time = freq > 0 ? QStringLiteral("%1 ms").arg(qint64(frames) * 1000 / freq) : QString();
    return {number, time};
}

// The index is used unchecked, so it must be a valid colour index; the fallback only covers the
// case where no palette is loaded.
TColor PaletteColor(int index, TColor fallback) {
    return curPalette ? curPalette->Colors[std::size_t(index)] : fallback;
}

// Null when the measurement is not a TAcqRecording, so callers have to treat a missing list as a
// measurement without frames.
const TSampleList* RecordingOf(const TAcquisition* acq) {
    if (auto* r = dynamic_cast<const TAcqRecording*>(acq)) return &r->SampleList;
    return nullptr;
}

} // namespace

// Kinds without a case give an empty text, which leaves the type part of the caption blank.
QString CompTypeText(TTypeAcq kind) {
    switch (kind) {
    case taStatic:
        return TfmCompChild::tr("Statique");
    case taDynamic:
        return TfmCompChild::tr("Dynamique");
    case taPosturo:
        return TfmCompChild::tr("Posturologique");
    case taMarvex:
        return TfmCompChild::tr("Marvex");
    case taRunning:
        return TfmCompChild::tr("Tapis de course");
    default:
        return QString();
    }
}

// --- Picture control --------------------------------------------------------------------------

TCompImage::TCompImage(QWidget* parent) : QWidget(parent) {
    // Qt no longer clears the background with this attribute, so paintEvent has to cover the whole
    // rectangle in both of its branches or stale pixels stay visible.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The picture is stretched to the control's rectangle. After a resize the old picture therefore
// shows scaled until PaintScreen delivers one of the right size.
void TCompImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (Picture.isNull())
        p.fillRect(rect(), palette().window());
    else
        p.drawImage(rect(), Picture);
}

void TCompImage::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit clicked();
}

// --- Child ------------------------------------------------------------------------------------

TfmCompChild::TfmCompChild(TF_Data& data, TOpenMeasurement& measurement, int already, QWidget* parent)
    : QFrame(parent), Measurement(measurement), data_(data) {
    setObjectName(QStringLiteral("fmCompChild"));
    setFrameShape(QFrame::StyledPanel);
    childCount_ = already + 1;

    // 1. The measurement of the current row and the texts of the current rows.
    Acq = TgAcquisition::GetAcqFromDB();
    // Set from the object just read; the switch below and the casts in paintInto, Summary and
    // ImageAt depend on it.
    kind_ = MeasurementKind(*Acq);
    IdMes = data.tMes->KeyValue().toInt();
    // A negative record number means the table has no current row; the key then stays 0 and the
    // patient or examination texts stay empty.
    IdExa = data.tExa->RecNo() >= 0 ? data.tExa->KeyValue().toInt() : 0;
    IdPat = data.tPat->RecNo() >= 0 ? data.tPat->KeyValue().toInt() : 0;
    if (data.tPat->RecNo() >= 0)
        NomPat = data.tPat->AsString(QStringLiteral("NOM")) + QLatin1Char(' ') +
                 data.tPat->AsString(QStringLiteral("PRENOM"));
    if (data.tExa->RecNo() >= 0) {
        const QVariant d = data.tExa->FieldByName(QStringLiteral("DATE_EXA"));
        // A value that does not convert to a date is shown as its raw text, so an odd stored
        // format is still readable. The time below is handled the same way.
        DateMes = d.toDate().isValid() ? d.toDate().toString(QStringLiteral("dd/MM/yyyy")) : d.toString();
        Poids = data.tExa->AsInteger(QStringLiteral("POIDS"));
    }
    const QVariant h = data.tMes->FieldByName(QStringLiteral("HEURE"));
    HeureMes = h.toTime().isValid() ? h.toTime().toString(QStringLiteral("HH:mm:ss")) : h.toString();
    DureeMes = data.tMes->AsString(QStringLiteral("DUREE"));
    FreqMes = data.tMes->AsString(QStringLiteral("FREQUENCE"));
    // The posture table may be absent, closed or without a current row; the situation then stays
    // empty and the caption leaves it out.
    if (data.tPosturo && data.tPosturo->Active() && data.tPosturo->RecNo() >= 0)
        SituationMes = FormatMsgSituation(data.tPosturo->AsString(QStringLiteral("SITUATION")),
                                          data.tPosturo->AsInteger(QStringLiteral("FK_STIMU")));
    TypeMes = CompTypeText(kind_);

    // 2. By kind.
    switch (kind_) {
    case taStatic: {
        auto* s = static_cast<TAcqStatique*>(Acq.get());
        SampleMax1 = s->sample.get();
        // A static measurement takes its reference total from the raw pressure sum of its single
        // image. Summary later passes this total to CompSummary.
        if (SampleMax1) SommeMax = int(CompSummary(SampleMax1, 0, 0).SommePressionRaw);
        break;
    }
    case taDynamic: {
        auto* d = static_cast<TAcqDynamique*>(Acq.get());
        SampleMax1 = d->SampleMaxLeft.get();
        SampleMax2 = d->SampleMaxRight.get();
        SommeMax = d->SommeMax;
        // The right foot can fail after the left one has been decoded, so the handler resets both
        // and never keeps the phases of one foot alone.
        try {
            const QByteArray phases = data.tMes->FieldByName(QStringLiteral("PHASE")).toByteArray();
            PhaseLeft = ReadPhaseBlob(phases, tfLeft);
            PhaseRight = ReadPhaseBlob(phases, tfRight);
        } catch (const PhaseBlobError&) {
            PhaseLeft = PhaseRight = {};
        }
        // The per-image results, once.
        try {
            // An error may come after part of the results has been written. Clearing both lists
            // keeps them consistent, and the child still opens with its pictures.
            FillRes(d, Poids, resDynLeft, resDynRight);
        } catch (const std::exception&) {
            resDynLeft.clear();
            resDynRight.clear();
        }
        break;
    }
    default:
        // The remaining kinds are probed with a dynamic cast because the case does not tell the
        // class. When it fails, SampleMax1 stays null and SommeMax stays 0.
        if (auto* r = dynamic_cast<TAcqRecording*>(Acq.get())) {
            SampleMax1 = r->SampleMax.get();
            SommeMax = r->SommeMax;
        }
        break;
    }

    // 3. The print picture.
    int ph = kPrintWidth;
    // The height follows the proportions of the image, truncated: 48 columns by 64 rows give 500 x
    // 64 / 48 = 666. A dynamic measurement keeps the square, which its two feet share side by
    // side. The lower bound of 1 keeps a very flat image from yielding a null picture.
    if (kind_ != taDynamic && SampleMax1 && SampleMax1->NbrCptX > 0)
        ph = std::max(1, kPrintWidth * SampleMax1->NbrCptY / SampleMax1->NbrCptX);
    ImagePrint = QImage(kPrintWidth, ph, QImage::Format_RGB32);
    ImagePrint.fill(Qt::white);

    // Controls.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("P_Caption"));
    bar->setAutoFillBackground(true);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(4, 0, 0, 0);
    lCaption = new QLabel(bar);
    lCaption->setObjectName(QStringLiteral("lCaption"));
    B_Close = new QToolButton(bar);
    B_Close->setObjectName(QStringLiteral("B_Close"));
    B_Close->setText(QStringLiteral("✕"));
    B_Close->setAccessibleName(tr("Fermer la mesure"));
    B_Close->setAutoRaise(true);
    barRow->addWidget(lCaption, 1);
    barRow->addWidget(B_Close);
    outer->addWidget(bar);
    P_Stimu = new QWidget(this);
    P_Stimu->setObjectName(QStringLiteral("P_Stimu"));
    P_Stimu->setFixedHeight(22);
    auto* stimuRow = new QHBoxLayout(P_Stimu);
    stimuRow->setContentsMargins(4, 0, 4, 0);
    lStimu = new QLabel(P_Stimu);
    lStimu->setObjectName(QStringLiteral("lStimu"));
    stimuRow->addWidget(lStimu);
    // Stays hidden until MajInfo finds a note for the measurement.
    P_Stimu->hide();
    outer->addWidget(P_Stimu);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    outer->addWidget(Panel1, 1);
    // The pictures, frame bars and figure strip are children of Panel1 without a layout, so they
    // have no useful position until FormResize sets their geometry.
    Image1 = new TCompImage(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image2 = new TCompImage(Panel1);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->hide();
    // The bars are plain frames coloured through the palette, which shows only because
    // autoFillBackground is on. Their order in the array matters, as FormResize places them by
    // index.
    for (std::size_t i = 0; i < SH.size(); ++i) {
        SH[i] = new QFrame(Panel1);
        SH[i]->setObjectName(QStringLiteral("SH_%1").arg(i + 1));
        SH[i]->setAutoFillBackground(true);
        QPalette pal = SH[i]->palette();
        pal.setColor(QPalette::Window, Qt::yellow);
        SH[i]->setPalette(pal);
    }
    P_Podo = new QWidget(Panel1);
    P_Podo->setObjectName(QStringLiteral("P_Podo"));
    auto* podoRow = new QHBoxLayout(P_Podo);
    podoRow->setContentsMargins(8, 0, 8, 0);
    auto label = [](QWidget* parent, const char* name) {
        auto* l = new QLabel(parent);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    T_Surface = label(P_Podo, "T_Surface");
    T_PMax = label(P_Podo, "T_PMax");
    T_PMoy = label(P_Podo, "T_PMoy");
    podoRow->addWidget(T_Surface);
    podoRow->addWidget(T_PMax);
    podoRow->addWidget(T_PMoy);
    podoRow->addStretch(1);
    P_Dyn = new QWidget(P_Podo);
    P_Dyn->setObjectName(QStringLiteral("P_Dyn"));
    auto* dynRow = new QHBoxLayout(P_Dyn);
    dynRow->setContentsMargins(0, 0, 0, 0);
    T_Surface2 = label(P_Dyn, "T_Surface2");
    T_PMax2 = label(P_Dyn, "T_PMax2");
    T_PMoy2 = label(P_Dyn, "T_PMoy2");
    dynRow->addWidget(T_Surface2);
    dynRow->addWidget(T_PMax2);
    dynRow->addWidget(T_PMoy2);
    podoRow->addWidget(P_Dyn);
    P_Dyn->hide();
    // FormResize tells a two-picture child from a one-picture child by whether Image2 is hidden,
    // so this visibility also steers the layout.
    if (kind_ == taDynamic) {
        Image2->show();
        P_Dyn->show();
    }
    // 4. Figures unless walkway or the set already holds 3 children.
    P_Podo->setVisible(kind_ != taMarvex && already < 3);

    connect(Image1, &TCompImage::clicked, this, [this] { emit activated(this); });
    connect(Image2, &TCompImage::clicked, this, [this] { emit activated(this); });
    // The child only asks to be closed and does not delete itself, since the button's handler is
    // still running inside it at this point.
    connect(B_Close, &QToolButton::clicked, this, [this] { emit closeRequested(this); });
}

TfmCompChild::~TfmCompChild() = default;

QString TfmCompChild::Caption() const {
    return lCaption->text();
}

// Name, date and time are joined even when empty; situation and note only when there is a text.
// The note is loaded by MajInfo, so a title asked for earlier lacks it.
QString TfmCompChild::MedLatTitle() const {
    QStringList parts{NomPat, DateMes, HeureMes};
    if (!SituationMes.isEmpty()) parts << SituationMes;
    if (!NoteMes.isEmpty()) parts << NoteMes;
    return parts.join(QStringLiteral(" - "));
}

void TfmCompChild::MajInfo(int numMes) {
    // The four texts go into one arg call and are substituted in a single pass, so a percent sign
    // with a digit in a patient's name is not taken for a placeholder.
    QString caption =
        QStringLiteral(" %1 : %2 - %3 - %4 - %5").arg(numMes).arg(TypeMes, NomPat, DateMes, HeureMes);
    if (!SituationMes.isEmpty()) caption += QStringLiteral(" - ") + SituationMes;
    lCaption->setText(caption);
    setWindowTitle(caption);
    // Opens the gate in FormResize, which returns early until a caption has been set.
    captionSet_ = true;
    // The note of the child's own measurement.
    QSqlQuery q = data_.Query();
    q.prepare(QStringLiteral("SELECT NOTE FROM MESURE WHERE PK_MES = ?"));
    q.addBindValue(IdMes);
    // A failed query and a missing row both give an empty note, which hides the strip. The strip
    // shares its height with Panel1, so its visibility changes the space that FormResize works
    // with.
    NoteMes = q.exec() && q.next() ? q.value(0).toString() : QString();
    P_Stimu->setVisible(!NoteMes.isEmpty());
    lStimu->setText(NoteMes);
}

void TfmCompChild::ShowFrame(bool shown) {
    for (QFrame* f : SH)
        f->setVisible(shown);
}

// isHidden reports the bar's own state. isVisible would also be false whenever a parent is off
// screen, and the active child would then look inactive.
bool TfmCompChild::FrameShown() const {
    return !SH[0]->isHidden();
}

int TfmCompChild::FrameCount() const {
    // The feet may have different frame counts, so the larger one lets the user step through both
    // to the end.
    if (auto* d = dynamic_cast<const TAcqDynamique*>(Acq.get()))
        return std::max(d->SampleLeft.Count(), d->SampleRight.Count());
    const TSampleList* l = RecordingOf(Acq.get());
    return l ? l->Count() : 1;
}

// Frames are counted from 1 and any k outside the list falls back to the maximum image. With 40
// left and 35 right frames, k = 38 gives the left foot's frame 38 but the right foot's maximum.
// The pointer belongs to Acq and the result can be null.
const TSample* TfmCompChild::ImageAt(int k, bool right) const {
    if (kind_ == taStatic) return SampleMax1;
    if (auto* d = dynamic_cast<const TAcqDynamique*>(Acq.get())) {
        const TSampleList& l = right ? d->SampleRight : d->SampleLeft;
        if (k >= 1 && k <= l.Count()) return &l[k - 1];
        return right ? SampleMax2 : SampleMax1;
    }
    const TSampleList* l = RecordingOf(Acq.get());
    if (l && k >= 1 && k <= l->Count()) return &(*l)[k - 1];
    return SampleMax1;
}

TResPression TfmCompChild::Summary(const TSample* s) const {
    // A dynamic measurement's figures are those of its analysis screen (per-image weight
    // factor), so the comparison and its report show the same numbers as the screen.
    if (kind_ == taDynamic && s && s->NbrCptX > 0 && s->NbrCptY > 0)
        return DynImageSummary(static_cast<const TAcqDynamique&>(*Acq), *s, Poids);
    return CompSummary(s, Poids, SommeMax);
}

// Also stores the summaries in pGlob and pGlob2, which others can read. Without a second image,
// pGlob2 and the second row of labels keep their previous values.
void TfmCompChild::MAJDonneesPression(const TSample* theSample, const TSample* theSample2) {
    pGlob = Summary(theSample);
    const auto t = CompFigureTexts(pGlob);
    T_Surface->setText(t[0]);
    T_PMax->setText(t[1]);
    T_PMoy->setText(t[2]);
    if (theSample2) {
        pGlob2 = Summary(theSample2);
        const auto t2 = CompFigureTexts(pGlob2);
        T_Surface2->setText(t2[0]);
        T_PMax2->setText(t2[1]);
        T_PMoy2->setText(t2[2]);
    }
}

// No right-hand picture is passed, so outside print mode a dynamic measurement draws just its left
// foot into the caller's image.
void TfmCompChild::ImagePaint(QImage& imgDest, bool modePrint) {
    paintInto(imgDest, nullptr, modePrint);
}

void TfmCompChild::PaintScreen() {
    // A control that has no size yet is painted at one pixel at least, because paintInto returns
    // at once for a null image.
    const QSize s1 = Image1->size().expandedTo(QSize(1, 1));
    QImage left(s1, QImage::Format_RGB32);
    QImage right;
    QImage* r = nullptr;
    if (kind_ == taDynamic) {
        right = QImage(Image2->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        r = &right;
    }
    paintInto(left, r, false);
    Image1->Picture = left;
    Image1->update();
    if (r) {
        Image2->Picture = right;
        Image2->update();
    }
}

void TfmCompChild::paintInto(QImage& dest, QImage* rightDest, bool modePrint) {
    if (dest.isNull() || !Acq) return;
    std::unique_ptr<PaletteSaveGuard> colors;
    // Declared at function level so that the changed colours last until the return, and placed
    // ahead of the background colour below, which must already come from the adjusted palette.
    if (modePrint && curPalette) colors = std::make_unique<PaletteSaveGuard>(*curPalette, true);
    const QColor back = ColorToQColor(PaletteColor(clColorBack, RGBToColor(255, 255, 255)));
    dest.fill(back);
    const TAxes axes = HostAxes(Measurement);

    switch (kind_) {
    case taStatic: {
        const TSample* s = SampleMax1;
        // An empty image leaves the plain background, and the figures keep their last values.
        if (!s || s->NbrCptX == 0 || s->NbrCptY == 0) break;
        QPainter p(&dest);
        Canvas C(p);
        const SampleDrawContext sdc = SampleDrawContext::Create(&C, dest.size(), s);
        // A failed drawing is dropped on its own; axes, distribution and maximum are still drawn
        // over the background, and the figures are still updated.
        try {
            s->Draw(sdc, localDrawMode, false);
        } catch (const DrawError&) {
        }
        s->DrawAxes(sdc, axes.axe, axes.axe, axes.dia, axes.hor, false);
        s->DrawRepart(sdc);
        s->DrawMax(sdc);
        if (auto* st = static_cast<TAcqStatique*>(Acq.get()); st->Res) st->Res->DrawCdP(sdc, true);
        MAJDonneesPression(s);
        break;
    }
    case taDynamic: {
        const auto& d = static_cast<const TAcqDynamique&>(*Acq);
        TDynPaintOptions o = PaintOptions<TDynPaintOptions>(localDrawMode, axes);
        o.GaitLine = Measurement.Choices().DynGaitLine;
        o.MaxLine = Measurement.Choices().DynMaxLine;
        // Fills the target before painting because print mode reuses one picture for both feet.
        // The painter ends with the lambda, so the picture is finished before it is copied into
        // the destination.
        const auto foot = [&](QImage& img, TFoot f) {
            img.fill(back);
            QPainter p(&img);
            Canvas C(p);
            PaintDynFoot(C, img.size(), d, f, CurImage, o);
        };
        if (modePrint) {
            // Each foot at the full height, centred in its half of the picture.
            QImage part(std::max(1, dest.width() / 2), dest.height(), QImage::Format_RGB32);
            QPainter p(&dest);
            for (TFoot f : {tfLeft, tfRight}) {
                foot(part, f);
                // A 500-pixel picture holds two halves of 250, the right foot starting at 250.
                // With an odd width the last column keeps the background.
                p.drawImage(f == tfLeft ? 0 : part.width(), 0, part);
            }
        } else {
            foot(dest, tfLeft);
            if (rightDest && !rightDest->isNull()) foot(*rightDest, tfRight);
        }
        if (!Synthetic(localDrawMode))
            MAJDonneesPression(ImageAt(CurImage, false), ImageAt(CurImage, true));
        else
            MAJDonneesPression(SampleMax1, SampleMax2);
        break;
    }
    case taPosturo: {
        const auto& a = static_cast<const TAcqPosturo&>(*Acq);
        const auto o = PaintOptions<TPictureOptions>(localDrawMode, axes);
        {
            QPainter p(&dest);
            Canvas C(p);
            PaintPosturePicture(C, dest.size(), a, CurImage, o);
        }
        MAJDonneesPression(Synthetic(localDrawMode) ? SampleMax1 : ImageAt(CurImage));
        break;
    }
    case taMarvex: {
        const auto& t = static_cast<const TAcqTrack&>(*Acq);
        TWalkPaintOptions o;
        o.Picture = PaintOptions<TPictureOptions>(localDrawMode, axes);
        o.Picture.DisplayAxe = false; // the walkway's axes: the horizontal one only
        o.Picture.DisplayHorPos = axes.axe;
        o.GaitLine = Measurement.Choices().WalkGaitLine;
        o.MaxLine = Measurement.Choices().WalkMaxLine;
        {
            QPainter p(&dest);
            Canvas C(p);
            PaintWalkway(C, dest.size(), t, CurImage, o);
        }
        MAJDonneesPression(Synthetic(localDrawMode) ? SampleMax1 : ImageAt(CurImage));
        break;
    }
    case taRunning: {
        const TSampleList* list = RecordingOf(Acq.get());
        const int n = list ? list->Count() : 0;
        const TSample* s = ImageAt(CurImage);
        if (!s || s->NbrCptX == 0 || s->NbrCptY == 0) break;
        QPainter p(&dest);
        Canvas C(p);
        // The context is taken from the maximum image when there is one, so successive frames are
        // drawn through the same geometry whatever frame is current.
        const SampleDrawContext sdc = SampleDrawContext::Create(&C, dest.size(), SampleMax1 ? SampleMax1 : s);
        // Risk mode is not included: it goes through the frame branch below, where it is drawn
        // without the maximum marker.
        const bool synthetic = localDrawMode == DrawModeLoad || localDrawMode == DrawModeTime;
        if (synthetic && list) {
            int leMax = 0;
            auto map = list->ComputeTime(
                localDrawMode == DrawModeTime ? DynamicViewDuration : DynamicViewLoad, leMax);
            if (map && map->NbrCptX > 0) try {
                    map->DrawDynamicView(sdc, localDrawMode, leMax);
                } catch (const DrawError&) {
                }
        } else {
            // Past the last frame s is the maximum image, which is drawn as a trace whatever mode
            // is selected.
            const TDrawModes mode = CurImage > n ? DrawModeTrace : localDrawMode;
            try {
                s->Draw(sdc, mode, false);
            } catch (const DrawError&) {
            }
            const auto [number, time] = TimingTexts(CurImage, n, Acq->Freq);
            s->DrawTiming(sdc, number, time);
            if (!Synthetic(localDrawMode)) s->DrawMax(sdc);
        }
        MAJDonneesPression(synthetic ? SampleMax1 : s);
        break;
    }
    default:
        break;
    }
}

void TfmCompChild::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    FormResize(childCount_);
}

// The new count is stored before the early returns, so a later resizeEvent lays out with the right
// value even if this call does nothing.
void TfmCompChild::FormResize(int childCount) {
    childCount_ = childCount;
    if (!captionSet_) return;
    if (fmLoad && fmLoad->isVisible()) return;
    // 1. Top margin.
    int t = 12;
    // The figure strip takes 24 pixels from y = 4, hence the top margin of 32. From three children
    // on it is hidden and the pictures start at 12.
    if (childCount < 3) {
        P_Podo->setVisible(kind_ != taMarvex && kind_ != taRunning);
        t = 32;
    } else {
        P_Podo->setHidden(true);
    }
    // 2. Available size (Panel1 lies under the note panel).
    const int cw = Panel1->width(), ch = Panel1->height();
    int h = ch - t - 16;
    int w = cw - 16;
    // 3. Aspect.
    if (kind_ == taDynamic) {
        const int dynW = (cw - 48) / 2;
        w = dynW < h ? dynW : h / 2;
    } else if (SampleMax1 && SampleMax1->NbrCptX > 0 && SampleMax1->NbrCptY > 0) {
        const float r = float(SampleMax1->NbrCptX) / float(SampleMax1->NbrCptY);
        // Fits the image into w x h, reducing the side that is too long. For 48 x 64 cells r is
        // 0.75: an area of 600 x 400 would need a height of 800, so the height stays and the width
        // becomes 300.
        if (h >= w / r)
            h = vantri::RoundHalfEvenInt(w / r);
        else
            w = vantri::RoundHalfEvenInt(h * r);
    }
    // A very small panel makes the sizes above zero or negative; one pixel keeps the geometry
    // valid.
    w = std::max(w, 1);
    h = std::max(h, 1);
    P_Podo->setGeometry(0, 4, cw, 24);
    P_Dyn->setFixedWidth(std::max(0, (cw - 48) / 2));
    // 4. Pictures.
    const bool two = !Image2->isHidden();
    // Centres the picture, or the pair with its gap. With cw = 648 and w = 200 a pair starts at
    // (648 - 400 - 16) / 2 = 116 and its second picture at 332.
    const int left = two ? (cw - 2 * w - ESPACE) / 2 : (cw - w) / 2;
    Image1->setGeometry(left, t, w, h);
    Image2->setGeometry(left + w + ESPACE, t, w, h);
    // 5. Frame shapes.
    const int L = left, T = t, W = w, H = h, W2 = two ? w + ESPACE : 0;
    // The bars are 5 pixels thick and lie just outside the pictures; for a pair, W2 stretches the
    // top and bottom bars across the gap and the second picture.
    SH[0]->setGeometry(L - 5, T - 5, W + W2 + 10, 5);
    SH[2]->setGeometry(L - 5, T + H, W + W2 + 10, 5);
    SH[3]->setGeometry(L - 5, T - 5, 5, H + 10);
    const QWidget* last = two ? Image2 : Image1;
    // Reads the position of the last picture, so the pictures have to be placed before the bars.
    SH[1]->setGeometry(last->x() + last->width(), T - 5, 5, H + 10);
}
