/*
 * Drives the shared dialog windows through their own widgets and checks what they show, what they
 * return and when they free themselves. A modal call blocks, so a test first queues a check with
 * whenModal and then makes the call; the check runs in the window's event loop, copies what it
 * sees into local variables and ends the window. The assertions on those copies follow once the
 * call has returned. The help and news tests share a fixture that points ExePath at a temporary
 * folder, where they write the pages to be found.
 */
#include "app/dialogs/confirm.h"
#include "app/dialogs/shareddialogs.h"
#include "model/settings.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs check once the next modal window is up (inside its event loop); the check must end
// the window. A window that never shows is closed after a while so that no test hangs.
void whenModal(std::function<void(QWidget*)> check) {
    // The pending timer holds the only strong reference, so the chain frees itself.
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [check, weak = std::weak_ptr(attempt)](int left) {
        // A window can already be the active modal one before it is on screen. Waiting until it is
        // visible matters for the checks that read isVisible() and real sizes.
        if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible()) {
            check(w);
        } else if (left > 0) {
            // The lock cannot fail here: the timer that is running this very call still holds the
            // strong reference. Capturing attempt itself in the function would make it own itself,
            // and it would never be freed.
            QTimer::singleShot(10, [self = weak.lock(), left] { (*self)(left - 1); });
        } else {
            ADD_FAILURE() << "no modal window";
        }
    };
    // Nothing runs before an event loop does, so whenModal is called ahead of the blocking call.
    // One try at once and up to 200 more at 10 ms intervals give a window about two seconds to
    // appear. The checks capture the test's locals by reference, which holds because the blocking
    // call keeps that scope alive.
    QTimer::singleShot(0, [attempt] { (*attempt)(200); });
}

// The colours are read from the widgets' palettes and not from drawn pixels, so the result does
// not depend on how the style paints a panel.
QColor panelColour(const TF_Confirm& d) {
    return d.P_Msg->palette().color(QPalette::Window);
}
QColor textColour(const TF_Confirm& d) {
    return d.labMsg->palette().color(QPalette::WindowText);
}

// One dialog object is shown four times in a row, so the test also proves that a result is not
// carried over from the showing before.
TEST(Confirm, OkAndCancelGiveTheirResults) {
    TF_Confirm dlg;
    EXPECT_EQ(dlg.windowTitle(), "Confirmation...");
    EXPECT_TRUE(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(dlg.windowFlags() & Qt::WindowCloseButtonHint);
    // pixelSize() is -1 for a font that was set in points, so this also requires the size to be
    // set in pixels.
    EXPECT_EQ(dlg.font().pixelSize(), 13);
    EXPECT_TRUE(dlg.labMsg->wordWrap());

    QString shown;
    whenModal([&](QWidget*) {
        shown = dlg.labMsg->text();
        dlg.B_OK->click();
    });
    EXPECT_EQ(dlg.ShowModal("Voulez-vous supprimer cette mesure ?"), mrOk);
    EXPECT_EQ(shown, "Voulez-vous supprimer cette mesure ?");

    whenModal([&](QWidget*) { dlg.B_Cancel->click(); });
    EXPECT_EQ(dlg.ShowModal("Voulez-vous quitter ?"), mrCancel);

    // The key is sent to the dialog and not to a button: what is tested is the key handling of the
    // dialog, and below, which button it takes as its default.
    whenModal([&](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(dlg.ShowModal("Voulez-vous quitter ?"), mrCancel) << "Escape cancels";

    whenModal([&](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
    EXPECT_EQ(dlg.ShowModal("Voulez-vous quitter ?"), mrOk) << "Ok is the default button";
}

// The yellow warning depends on the message and, for deleting a patient, also on whether the
// measurement browser is visible at that moment.
TEST(Confirm, WarningsAreYellow) {
    TF_Confirm dlg;
    QWidget browser;
    dlg.SetMeasurementBrowser(&browser);
    const QColor styleWindow = QApplication::palette().color(QPalette::Window);
    const QColor styleText = QApplication::palette().color(QPalette::WindowText);
    // With a style whose windows are yellow anyway, the cases that expect the normal colour could
    // not be told from the others.
    ASSERT_NE(styleWindow, QColor(Qt::yellow));

    // The order counts. The third case comes after two yellow ones on the same dialog, so it also
    // proves that panel and text go back to the style's colours.
    const struct {
        const char* text;
        bool browserVisible;
        bool yellow;
    } cases[] = {
        {kMsgPoidsNonRenseigne, false, true},
        {kMsgSupprimerPatient, true, true},
        {kMsgSupprimerPatient, false, false},
        {"Voulez-vous supprimer cette mesure ?", true, false},
    };
    for (const auto& c : cases) {
        // The visibility has to be set before ShowModal, since the colours are read during that
        // showing.
        browser.setVisible(c.browserVisible);
        QColor panel, text;
        whenModal([&](QWidget*) {
            panel = panelColour(dlg);
            text = textColour(dlg);
            dlg.B_Cancel->click();
        });
        dlg.ShowModal(QString::fromUtf8(c.text));
        EXPECT_EQ(panel, c.yellow ? QColor(Qt::yellow) : styleWindow) << c.text << c.browserVisible;
        EXPECT_EQ(text, c.yellow ? QColor(Qt::black) : styleText) << c.text << c.browserVisible;
    }
}

// This window is not modal: Show returns at once and its widgets can be read directly, without
// whenModal. The second Show is made while the window is still open and must switch the layout,
// the label going from 42 to 16 pixels to leave room for the bar.
TEST(WaitingWindow, MessageAreaAndProgressBar) {
    TfmDisplay w;
    EXPECT_EQ(w.windowTitle(), " ");
    w.Show("Sauvegarde en cours ... Patientez", false);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isModal());
    EXPECT_EQ(w.labMsg->text(), "Sauvegarde en cours ... Patientez");
    EXPECT_EQ(w.labMsg->height(), 42);
    EXPECT_FALSE(w.ProgressBar->isVisible());
    w.Show("Chargement", true);
    w.ProgressBar->setValue(40);
    EXPECT_EQ(w.labMsg->height(), 16);
    EXPECT_TRUE(w.ProgressBar->isVisible());
    EXPECT_EQ(w.ProgressBar->value(), 40);
    w.close();
    EXPECT_FALSE(w.isVisible());
}

// With "ADMIN" as the proposed name the name field is disabled and the focus goes to the second
// field. The next test passes another name and finds the field enabled.
TEST(InputBox, AdminNameIsLockedAndCancelGivesNothing) {
    TfmInputBox dlg;
    bool nameEnabled = true, secondVisible = false;
    QWidget* focused = nullptr;
    whenModal([&](QWidget*) {
        nameEnabled = dlg.edName->isEnabled();
        secondVisible = dlg.ed2emeChamp->isVisible();
        // focusWidget() of the dialog gives the child that last received the focus inside it, even
        // if the desktop has not made the window active.
        focused = dlg.focusWidget();
        QTest::keyClicks(dlg.ed2emeChamp, "secret");
        dlg.B_Cancel->click();
    });
    // The text is set beforehand so that the empty string expected below can only come from
    // ShowModal, which clears it on Cancel.
    QString result = "unchanged";
    EXPECT_EQ(dlg.ShowModal("Utilisateurs", "Mot de passe", result, true, "", "ADMIN"), mrCancel);
    EXPECT_FALSE(nameEnabled);
    EXPECT_TRUE(secondVisible);
    EXPECT_EQ(focused, dlg.ed2emeChamp);
    EXPECT_EQ(result, "");
    EXPECT_EQ(dlg.windowTitle(), "Utilisateurs");
    EXPECT_EQ(dlg.lChamp->text(), "Mot de passe");
    EXPECT_EQ(dlg.ed2emeChamp->text(), "secret") << "the caller reads the second field";
}

TEST(InputBox, TypedNameIsReturnedOnOk) {
    TfmInputBox dlg;
    bool secondVisible = true;
    QWidget* focused = nullptr;
    whenModal([&](QWidget*) {
        secondVisible = dlg.ed2emeChamp->isVisible();
        focused = dlg.focusWidget();
        dlg.edName->clear();
        QTest::keyClicks(dlg.edName, "Dupont");
        // Return pressed in the name field must end the dialog with mrOk by itself; B_OK is never
        // clicked here.
        QTest::keyClick(dlg.edName, Qt::Key_Return);
    });
    QString result;
    EXPECT_EQ(dlg.ShowModal("Documents liés", "", result, false, "", "base"), mrOk);
    EXPECT_EQ(result, "Dupont");
    EXPECT_FALSE(secondVisible);
    EXPECT_EQ(focused, dlg.edName);
    EXPECT_TRUE(dlg.edName->isEnabled());
}

TEST(InputPhrase, TwoMemosForAReport) {
    TfmInputPhrase dlg;
    // The three flags start with the opposite of what is expected, so a check that did not run
    // cannot pass for a success.
    struct {
        int height = 0, memo1 = 0, label2Top = 0, memo2Top = 0, memo2Height = 0;
        bool memo2 = false, label1 = false, cancel = true;
    } seen;
    whenModal([&](QWidget*) {
        // The values are assigned by position and must stay in the order of the fields above. They
        // are taken while the window is open because CreateReport hides the second memo and shows
        // Cancel again before it returns.
        seen = {
            dlg.height(),        dlg.Memo1->height(),    dlg.Label2->y(),         dlg.Memo2->y(),
            dlg.Memo2->height(), dlg.Memo2->isVisible(), dlg.Label1->isVisible(), dlg.b_cancel->isVisible()};
        dlg.Memo2->moveCursor(QTextCursor::End);
        QTest::keyClicks(dlg.Memo2, " saisi");
        dlg.B_OK->click();
    });
    EXPECT_EQ(dlg.CreateReport("Compte rendu", "note", 2, "texte"), mrOk);
    // The two memos share the space above the button panel. If panelTop were 360, each memo would
    // be (360 - 60) / 2 = 150 high, the second label would sit at 180 and the second memo at 200,
    // ending at 350, 10 above the panel.
    const int panelTop = TfmInputPhrase::hiHEIGHT - TfmInputPhrase::kPanelHeight;
    EXPECT_EQ(seen.height, TfmInputPhrase::hiHEIGHT);
    EXPECT_EQ(seen.memo1, (panelTop - 60) / 2);
    EXPECT_EQ(seen.label2Top, seen.memo1 + 30);
    EXPECT_EQ(seen.memo2Top, seen.memo1 + 50);
    EXPECT_EQ(seen.memo2Height, (panelTop - 60) / 2);
    EXPECT_TRUE(seen.memo2);
    EXPECT_TRUE(seen.label1);
    EXPECT_FALSE(seen.cancel);
    EXPECT_EQ(dlg.windowTitle(), "Compte rendu");
    EXPECT_EQ(dlg.Memo1->toPlainText(), "note");
    EXPECT_EQ(dlg.Memo2->toPlainText(), QString("texte saisi"));
    EXPECT_TRUE(dlg.Memo2->isHidden()) << "memo 2 hidden afterwards";
    EXPECT_FALSE(dlg.b_cancel->isHidden()) << "Cancel shown again afterwards";
}

// The same dialog object serves both calls, so sizes and hidden widgets left by CreateReport must
// not disturb ModifyReferto.
TEST(InputPhrase, OneMemoAndTheReportTextEditor) {
    TfmInputPhrase dlg;
    int height = 0, memo1 = 0;
    bool memo2 = true;
    whenModal([&](QWidget*) {
        height = dlg.height();
        memo1 = dlg.Memo1->height();
        memo2 = dlg.Memo2->isVisible();
        dlg.B_OK->click();
    });
    dlg.CreateReport("Note", "a", 1, "");
    EXPECT_EQ(height, TfmInputPhrase::medHEIGHT);
    // A single memo gets the full height that two would halve: with the panel at 360 it would be
    // 300 high instead of twice 150.
    EXPECT_EQ(memo1, TfmInputPhrase::medHEIGHT - TfmInputPhrase::kPanelHeight - 60);
    EXPECT_FALSE(memo2);

    bool cancel = true;
    whenModal([&](QWidget*) {
        height = dlg.height();
        memo1 = dlg.Memo1->height();
        cancel = dlg.b_cancel->isVisible();
        dlg.Memo1->moveCursor(QTextCursor::End);
        QTest::keyClicks(dlg.Memo1, ".");
        dlg.B_OK->click();
    });
    // ModifyReferto uses the high window with one memo and takes off only 30 instead of 60. Unlike
    // CreateReport, it does not bring Cancel back when it ends.
    EXPECT_EQ(dlg.ModifyReferto("Compte rendu", "Appui plantaire normal"), mrOk);
    EXPECT_EQ(height, TfmInputPhrase::hiHEIGHT);
    EXPECT_EQ(memo1, TfmInputPhrase::hiHEIGHT - TfmInputPhrase::kPanelHeight - 30);
    EXPECT_FALSE(cancel);
    EXPECT_EQ(dlg.Memo1->toPlainText(), "Appui plantaire normal.");
    EXPECT_TRUE(dlg.b_cancel->isHidden()) << "the Cancel button stays hidden";
}

// Gives each test its own empty program folder, so a page exists only if the test wrote it.
class HelpWindows : public ::testing::Test {
protected:
    QTemporaryDir home;
    // Read when the fixture is constructed, before a test can change the language, so TearDown
    // gives back the value found.
    std::int32_t savedLg = CurLg;
    // The final slash is needed: page names are appended to ExePath by plain concatenation.
    void SetUp() override { ExePath = home.path() + '/'; }
    void TearDown() override {
        CurLg = savedLg;
        // Takes out the lambda a test has installed, so that it does not answer for the tests that
        // follow.
        SetInternetStateSource({});
    }
    void writePage(const QString& name, const QByteArray& html) {
        QFile f(ExePath + name);
        // A failed ASSERT leaves this helper only; the test itself goes on. The file is closed
        // when f goes out of scope, so the page is complete before a window loads it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(html);
    }
};

// Not every kind has a page in every language: language 6 has its own Bessou page but gets the
// English one for CPEI, and language 5 gives the CPEI name without suffix. No page is written
// here, so the name is built without looking at the disk.
TEST_F(HelpWindows, PageNamesByKindAndLanguage) {
    EXPECT_EQ(TfmHelp::PageFileName(tBESSOU, 6), ExePath + "Bessou_IT.html");
    EXPECT_EQ(TfmHelp::PageFileName(tCPEI, 6), ExePath + "CPEI_EN.html");
    EXPECT_EQ(TfmHelp::PageFileName(tCPEI, 5), ExePath + "CPEI.html");
    EXPECT_EQ(TfmHelp::PageFileName(tFPI, 1), ExePath + "FPI_EN.html");
    EXPECT_EQ(TfmHelp::PageFileName(tBESSOU, 1), ExePath + "Bessou_EN.html");
    EXPECT_EQ(TfmHelp::PageFileName(tQRCODE, 5), "");
}

TEST_F(HelpWindows, HelpPageFitsTheScreenAndTheWindowFreesItself) {
    CurLg = 5;
    writePage("CPEI.html", "<html><body><p>Indice CPEI</p></body></html>");
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The window deletes itself, so the test must not delete it. QPointer becomes null when that
    // happens and can be tested without touching the freed object.
    QPointer<TfmHelp> help = new TfmHelp;
    // 100 pixels more than the work area, so that the window has to be cut whatever the size of
    // the screen.
    help->resize(800, area.height() + 100);
    QString page, text, title;
    int top = -1, frameHeight = 0;
    whenModal([&](QWidget*) {
        page = help->PageFile();
        text = help->web->toPlainText();
        title = help->windowTitle();
        top = help->frameGeometry().top();
        frameHeight = help->frameGeometry().height();
        help->close();
    });
    help->ShowModal(tCPEI, QString::fromUtf8("Légende CPEI"));
    EXPECT_EQ(page, ExePath + "CPEI.html");
    EXPECT_EQ(text, "Indice CPEI");
    EXPECT_EQ(title, QString::fromUtf8("Légende CPEI"));
    EXPECT_LE(frameHeight, area.height()) << "taller than the work area: cut to it";
    EXPECT_EQ(top, area.top()) << "and placed at the top";
    QCoreApplication::processEvents();
    EXPECT_TRUE(help.isNull()) << "freed when closed";
}

// This kind has no page file. The image is passed as a third argument and must appear at its own
// 21 by 21 size, with the text view hidden, in a window of 700 by 700.
TEST_F(HelpWindows, QrCodeKindShowsThePatientsCode) {
    QImage code(21, 21, QImage::Format_RGB32);
    code.fill(Qt::black);
    QPointer<TfmHelp> help = new TfmHelp;
    QSize size, picture;
    bool webVisible = true;
    whenModal([&](QWidget*) {
        size = help->size();
        picture = help->ImQRCode->pixmap().size();
        webVisible = help->web->isVisible();
        help->close();
    });
    help->ShowModal(tQRCODE, "QR code", code);
    EXPECT_EQ(size, QSize(700, 700));
    EXPECT_EQ(picture, QSize(21, 21));
    EXPECT_FALSE(webVisible);
}

TEST_F(HelpWindows, NewsPageDependsOnTheInternetState) {
    QWidget mainWindow;
    mainWindow.resize(1000, 700);
    writePage("News.html", "<p>news</p>");
    const QString news = ExePath + "News.html", fallback = ExePath + "Default.html";

    // The source has to be set before the window is created: the page is already chosen when the
    // constructor returns, as PageFile is read without showing the window. News.html exists at
    // this point, but offline it is not used as a replacement for Default.html.
    SetInternetStateSource([] { return false; });
    {
        QPointer<TfmInfo> info = new TfmInfo(&mainWindow);
        EXPECT_EQ(info->PageFile(), "") << "offline without Default.html stays empty";
        EXPECT_EQ(info->height(), 650);
        EXPECT_EQ(info->Web->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        info->show();
        EXPECT_TRUE(info->isVisible());
        info->close();
        QCoreApplication::processEvents();
        EXPECT_TRUE(info.isNull());
    }
    writePage("Default.html", "<p>hors ligne</p>");
    auto* offline = new TfmInfo(&mainWindow);
    EXPECT_EQ(offline->PageFile(), fallback);
    EXPECT_EQ(offline->Web->toPlainText(), "hors ligne");
    // Both pages now exist, so only the internet state can make the difference between this window
    // and the previous one.
    SetInternetStateSource([] { return true; });
    auto* online = new TfmInfo(&mainWindow);
    EXPECT_EQ(online->PageFile(), news);
    EXPECT_EQ(online->Web->toPlainText(), "news");
}

} // namespace
