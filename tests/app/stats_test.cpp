// Patient lists and statistics over a seeded practice database.
#include "app/records/stats.h"

#include "app/db/database.h"
#include "app/records/ports.h"
#include "dbtest_util.h"
#include "loadmesure_util.h"
#include "model/settings.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTime>

#include <algorithm>

namespace {

using Counts = std::vector<std::pair<QString, int>>;

// Sorting makes the comparison independent of the order RunStat returns, so expected lists must be
// written in sorted order too: "D'ARC" comes before "DUPONT" because the apostrophe sorts before
// letters. With number set, the item goes through a double and back to text, so a size stored as
// 42.0 compares equal to "42".
Counts Sorted(const std::vector<TStatRow>& rows, bool number) {
    Counts out;
    for (const auto& r : rows)
        out.emplace_back(number ? QString::number(r.Item.toDouble()) : r.Item.toString(), r.Cpt);
    std::sort(out.begin(), out.end());
    return out;
}

// Five patients, eight examinations; the hand counts are in the test cases.
//   patient  sex  size  registered   profession   user  examinations (pathology, prescriber)
//   ALPHA    M    42    2020-12-31   Maçon        1     (Entorse, DUPONT) x2, (none, DURAND)
//   BRAVO    F    38    2021-01-01   Infirmière   2     (Hallux, DUPONT), (0, 0)
//   CHARLIE  F    0     2020-01-01   0            1     (Entorse, none)
//   DELTA    M    none  2019-05-05   none         1     (none, D'ARC)
//   ECHO     M    42    2020-06-15   Maçon        2     (Hallux, MARTIN)
class Stats : public DatabaseFixture {
protected:
    // The base SetUp has to run first, since the tables reached through data are used right after
    // it. Changing any row here shifts the expected counts, list rows and window counters of the
    // tests below.
    void SetUp() override {
        DatabaseFixture::SetUp();
        // This setting is global and the MaskedDates test changes it too, so each test that
        // depends on it sets it again instead of relying on the order of tests.
        fSettings = QLocale(QLocale::French, QLocale::France);
        const QVariant entorse = AddRow(*data->tPath, {{"NOM", "Entorse"}});
        const QVariant hallux = AddRow(*data->tPath, {{"NOM", "Hallux valgus"}});
        const QVariant dupont = AddRow(*data->tPres, {{"NOM", "DUPONT"}, {"PRENOM", "Jean"}});
        const QVariant durand = AddRow(*data->tPres, {{"NOM", "DURAND"}, {"PRENOM", "Luc"}});
        const QVariant martin = AddRow(*data->tPres, {{"NOM", "MARTIN"}, {"PRENOM", "Paul"}});
        const QVariant darc = AddRow(*data->tPres, {{"NOM", "D'ARC"}, {"PRENOM", "Jeanne"}});
        const QVariant macon = AddRow(*data->tProf, {{"NOM", "Maçon"}});
        const QVariant infirm = AddRow(*data->tProf, {{"NOM", "Infirmière"}});
        // A null QVariant stands for a column without a value, kept apart from the key 0 that
        // BRAVO and CHARLIE use; the statistics have to leave out both forms.
        const QVariant none;
        struct Exa {
            QVariant pth, pre;
        };
        struct Pat {
            const char* nom;
            const char* sexe;
            QVariant pointure;
            QDate datePat;
            QVariant pro;
            int user;
            std::vector<Exa> exams;
        } pats[] = {
            {"ALPHA",
             "M",
             42.0,
             QDate(2020, 12, 31),
             macon,
             1,
             {{entorse, dupont}, {entorse, dupont}, {none, durand}}},
            {"BRAVO", "F", 38.0, QDate(2021, 1, 1), infirm, 2, {{hallux, dupont}, {0, 0}}},
            {"CHARLIE", "F", 0.0, QDate(2020, 1, 1), 0, 1, {{entorse, none}}},
            {"DELTA", "M", none, QDate(2019, 5, 5), none, 1, {{none, darc}}},
            {"ECHO", "M", 42.0, QDate(2020, 6, 15), macon, 2, {{hallux, martin}}},
        };
        // One counter feeds both dates and moves on only with each examination. ALPHA is born on 1
        // January 1980 and has examinations on 1, 2 and 3 February 2022, so BRAVO is born on 4
        // January. The last examination falls on 8 February; past 28 examinations the February
        // date would be invalid.
        int day = 1;
        for (const auto& p : pats) {
            AddRow(*data->tPat, {{"NOM", p.nom},
                                 {"PRENOM", "X"},
                                 {"SEXE", p.sexe},
                                 {"POINTURE", p.pointure},
                                 {"DATE_PAT", p.datePat},
                                 {"BIRTHDT", QDate(1980, 1, day)},
                                 {"FK_PRO", p.pro},
                                 {"FK_USE", p.user}});
            // No patient key is passed, yet the tests expect each examination under the patient
            // added just before it. Keep this loop directly after that patient's AddRow.
            for (const auto& e : p.exams)
                AddRow(*data->tExa,
                       {{"DATE_EXA", QDate(2022, 2, day++)}, {"FK_PTH", e.pth}, {"FK_PRE", e.pre}});
        }
        AddRow(*data->tMes, {{"TYPE", "S"}, {"HEURE", QTime(9, 0)}});
    }
    // RecordsPorts is global and outlives the fixture, so hooks set by one test would otherwise
    // still filter the next. Doing it here also covers a test that a failed ASSERT ends early.
    void TearDown() override {
        RecordsPorts.StatUserFilterOn = nullptr;
        RecordsPorts.StatUserKey = nullptr;
    }
};

// One call of RunStat with its result. The expected pairs must be in the order Sorted gives, with
// sizes written without decimals.
struct StatCase {
    const char* name;
    TStat kind;
    TStatSex sex;
    TStatFilter filter;
    Counts expected;
};

// Pathologies and prescribers count examinations, while sizes and professions count patients:
// DUPONT gets 3 from two examinations of ALPHA and one of BRAVO, but Maçon gets 2 for ALPHA and
// ECHO, however many examinations they have.
TEST_F(Stats, CountsMatchTheHandCounts) {
    const TStatFilter all;
    // The fields are the date switch, first and last registration date, the user switch and the
    // user key. A part that is switched off is ignored, which is why user2 can leave its dates
    // null.
    const TStatFilter year2020{true, QDate(2020, 1, 1), QDate(2020, 12, 31), false, 0};
    const TStatFilter user2{false, {}, {}, true, 2};
    // Both conditions must hold together. ALPHA and CHARLIE remain, giving 2 + 1 = 3 for Entorse;
    // ECHO is registered in 2020 but belongs to user 2.
    const TStatFilter user1In2020{true, QDate(2020, 1, 1), QDate(2020, 12, 31), true, 1};
    const StatCase cases[] = {
        // Examinations are counted, not patients; no pathology and 0 are not counted.
        {"path all", tsPath, TStatSex::All, all, {{"Entorse", 3}, {"Hallux valgus", 2}}},
        {"path men", tsPath, TStatSex::Male, all, {{"Entorse", 2}, {"Hallux valgus", 1}}},
        {"path women", tsPath, TStatSex::Female, all, {{"Entorse", 1}, {"Hallux valgus", 1}}},
        // Size 0 and no size are not counted.
        {"size all", tsSize, TStatSex::All, all, {{"38", 1}, {"42", 2}}},
        {"size men", tsSize, TStatSex::Male, all, {{"42", 2}}},
        {"size women", tsSize, TStatSex::Female, all, {{"38", 1}}},
        {"pres all", tsPres, TStatSex::All, all, {{"D'ARC", 1}, {"DUPONT", 3}, {"DURAND", 1}, {"MARTIN", 1}}},
        {"prof all", tsProf, TStatSex::All, all, {{"Infirmière", 1}, {"Maçon", 2}}},
        {"prof men", tsProf, TStatSex::Male, all, {{"Maçon", 2}}},
        {"prof women", tsProf, TStatSex::Female, all, {{"Infirmière", 1}}},
        // Both ends of the registration range are included: 31/12/2020 is in, 01/01/2021 out.
        {"path 2020", tsPath, TStatSex::All, year2020, {{"Entorse", 3}, {"Hallux valgus", 1}}},
        {"size 2020", tsSize, TStatSex::All, year2020, {{"42", 2}}},
        {"pres 2020", tsPres, TStatSex::All, year2020, {{"DUPONT", 2}, {"DURAND", 1}, {"MARTIN", 1}}},
        {"prof women 2020", tsProf, TStatSex::Female, year2020, {}},
        {"path user 2", tsPath, TStatSex::All, user2, {{"Hallux valgus", 2}}},
        {"prof user 2", tsProf, TStatSex::All, user2, {{"Infirmière", 1}, {"Maçon", 1}}},
        {"path user 1 in 2020", tsPath, TStatSex::All, user1In2020, {{"Entorse", 3}}},
        {"size men user 1 in 2020", tsSize, TStatSex::Male, user1In2020, {{"42", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Sorted(RunStat(data->Session().Database(), c.kind, c.sex, c.filter), c.kind == tsSize),
                  c.expected);
    }
    // The totals after all the runs show that the statistics left the tables as seeded. The 8
    // includes the examinations without a pathology, which no pathology count contains.
    EXPECT_EQ(CountRows(data->Session().Database(), "EXAMEN"), 8);
    EXPECT_EQ(CountRows(data->Session().Database(), "MESURE"), 1);
}

// A name and patient pair is listed once: ALPHA has two examinations with Entorse and DUPONT but
// one row for each. Rows come ordered by name, then patient, and are compared by position, unlike
// the sorted counts above. The filter matches the start of the name in either case.
TEST_F(Stats, ListsEveryRowOfTheJoinsAndFilterByNamePrefix) {
    struct ListCase {
        TLst kind;
        const char* filter;
        std::vector<std::pair<const char*, const char*>> rows; // name, patient
    } cases[] = {
        {lstPres,
         "",
         {{"D'ARC Jeanne", "DELTA X"},
          {"DUPONT Jean", "ALPHA X"},
          {"DUPONT Jean", "BRAVO X"},
          {"DURAND Luc", "ALPHA X"},
          {"MARTIN Paul", "ECHO X"}}},
        {lstPres, "DU", {{"DUPONT Jean", "ALPHA X"}, {"DUPONT Jean", "BRAVO X"}, {"DURAND Luc", "ALPHA X"}}},
        {lstPres, "du", {{"DUPONT Jean", "ALPHA X"}, {"DUPONT Jean", "BRAVO X"}, {"DURAND Luc", "ALPHA X"}}},
        // An apostrophe neither breaks the statement nor widens it; no wildcard either.
        {lstPres, "D'", {{"D'ARC Jeanne", "DELTA X"}}},
        {lstPres, "' OR ''='", {}},
        {lstPres, "%", {}},
        {lstPath,
         "",
         {{"Entorse", "ALPHA X"},
          {"Entorse", "CHARLIE X"},
          {"Hallux valgus", "BRAVO X"},
          {"Hallux valgus", "ECHO X"}}},
        {lstPath, "HAL", {{"Hallux valgus", "BRAVO X"}, {"Hallux valgus", "ECHO X"}}},
        {lstProf, "", {{"Infirmière", "BRAVO X"}, {"Maçon", "ALPHA X"}, {"Maçon", "ECHO X"}}},
        {lstProf, "M", {{"Maçon", "ALPHA X"}, {"Maçon", "ECHO X"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.filter);
        const auto rows = RunList(data->Session().Database(), c.kind, c.filter);
        // This must be an ASSERT: the loop below indexes both lists with the same i, and a shorter
        // expected list would be read past its end.
        ASSERT_EQ(rows.size(), c.rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].Name, QString::fromUtf8(c.rows[i].first));
            EXPECT_EQ(rows[i].PatName, c.rows[i].second);
        }
    }
    // The first pathology row is Entorse with ALPHA, whose birth date is the first one seeded.
    EXPECT_EQ(RunList(data->Session().Database(), lstPath, "")[0].BirthDt, QDate(1980, 1, 1));
}

TEST_F(Stats, ListWindowFiltersAsTheUserTypes) {
    // QPointer turns null when the window is destroyed, which is how the end of the test sees that
    // closing it also deletes it.
    QPointer<TfmList> w = new TfmList(*data);
    w->Prepare(lstPres);
    EXPECT_EQ(w->windowTitle(), "Liste des patients par correspondant");
    EXPECT_EQ(w->Rows.size(), 5u);
    QTest::keyClicks(w->edFilter, "du");
    // The field turns typed letters into capitals, and the list narrows without any button: DUPONT
    // twice and DURAND once leave 3 rows.
    EXPECT_EQ(w->edFilter->text(), "DU");
    EXPECT_EQ(w->Rows.size(), 3u);
    w->edFilter->clear();
    EXPECT_EQ(w->Rows.size(), 5u);
    w->Prepare(lstProf);
    EXPECT_EQ(w->windowTitle(), "Liste des patients par profession");
    // isHidden is used because the window has not been shown yet, so isVisible would be false for
    // both tables. Professions reuse the pathology table under another column title.
    EXPECT_FALSE(w->dbgPath->isHidden());
    EXPECT_TRUE(w->dbgPres->isHidden());
    EXPECT_EQ(w->dbgPath->model()->headerData(0, Qt::Horizontal).toString(), "Profession");
    w->show();
    w->close();
    // A deferred delete is only posted, and no event loop runs here to process it, so it is
    // delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST_F(Stats, StatisticsWindowCountersSexChoiceAndDateFilter) {
    RecordsPorts.StatUserFilterOn = [] { return false; };
    auto* w = new TfmStat(*data);
    // GenereStat works from CurType, so the type has to be set before each call.
    w->CurType = tsPath;
    ASSERT_TRUE(w->GenereStat());
    EXPECT_EQ(w->windowTitle(), "Pathologies");
    EXPECT_EQ(w->NbPat->text(), "5");
    EXPECT_EQ(w->NbExa->text(), "8");
    EXPECT_EQ(w->NbMes->text(), "1");
    // Shown follows the sex buttons, while StatAll, checked further down, holds the counts for all
    // patients whatever button is chosen.
    EXPECT_EQ(Sorted(w->Shown(), false), (Counts{{"Entorse", 3}, {"Hallux valgus", 2}}));
    QTest::mouseClick(w->rbFemale, Qt::LeftButton);
    EXPECT_EQ(Sorted(w->Shown(), false), (Counts{{"Entorse", 1}, {"Hallux valgus", 1}}));

    // Filter on 2020: "Valider" regenerates; bad dates change nothing.
    EXPECT_FALSE(w->B_ValidFiltre->isEnabled());
    QTest::mouseClick(w->cbDate, Qt::LeftButton);
    EXPECT_TRUE(w->B_ValidFiltre->isEnabled());
    w->meDateDeb->setText("01/01/2020");
    w->meDateFin->setText("31/12/2020");
    QTest::mouseClick(w->rbAll, Qt::LeftButton);
    QTest::mouseClick(w->B_ValidFiltre, Qt::LeftButton);
    // BRAVO, registered on 1 January 2021, drops out and takes one Hallux valgus along, so 2
    // becomes 1.
    EXPECT_EQ(Sorted(w->StatAll, false), (Counts{{"Entorse", 3}, {"Hallux valgus", 1}}));
    w->meDateFin->setText("31/02/2020");
    QString message;
    // The answer is set up before the click because the message appears while the click is being
    // handled.
    AnswerMessage(message);
    QTest::mouseClick(w->B_ValidFiltre, Qt::LeftButton);
    EXPECT_EQ(message, kMsgFormatDates);
    EXPECT_EQ(Sorted(w->StatAll, false), (Counts{{"Entorse", 3}, {"Hallux valgus", 1}}));
    // Unticking regenerates at once without the filter.
    QTest::mouseClick(w->cbDate, Qt::LeftButton);
    EXPECT_EQ(Sorted(w->StatAll, false), (Counts{{"Entorse", 3}, {"Hallux valgus", 2}}));

    // The user filter of the options restricts the counted patients.
    RecordsPorts.StatUserFilterOn = [] { return true; };
    // The hooks are replaced after the window was built, so GenereStat has to read them on each
    // run. User 2 has BRAVO and ECHO, hence one patient per profession.
    RecordsPorts.StatUserKey = [] { return 2; };
    w->CurType = tsProf;
    ASSERT_TRUE(w->GenereStat());
    EXPECT_EQ(Sorted(w->StatAll, false), (Counts{{"Infirmière", 1}, {"Maçon", 1}}));

    // The prescriber statistics have no sex choice.
    w->CurType = tsPres;
    ASSERT_TRUE(w->GenereStat());
    EXPECT_EQ(w->windowTitle(), "Correspondants");
    EXPECT_TRUE(w->rbMale->isHidden());
    EXPECT_TRUE(w->rbFemale->isHidden());
    // The window is reused, so the men's counts must be emptied and not kept from the profession
    // run.
    EXPECT_TRUE(w->StatMale.empty());
    QTest::mouseClick(w->rbList, Qt::LeftButton);
    EXPECT_TRUE(w->ch->isHidden());
    EXPECT_FALSE(w->dbg->isHidden());
    delete w;
}

// Bar labels: values, or shares of the series' total with one decimal ("##0.0 %") for all
// patients and at most one ("##0.# %") for men or women.
TEST(StatChart, LabelsAsValuesOrPercentages) {
    fSettings = QLocale(QLocale::French, QLocale::France);
    const std::vector<TStatRow> rows = {{"a", 1}, {"b", 2}, {"c", 1}};
    TStatChart chart;
    // The chart keeps a pointer, not a copy, so the rows must outlive its use. Their total is 4,
    // so the value 1 is 25 % and the value 2 is 50 %.
    chart.Rows = &rows;
    struct Case {
        bool percent, oneDecimal;
        int row;
        const char* text;
    } cases[] = {{true, true, 0, "25,0 %"},
                 {true, false, 0, "25 %"},
                 {true, true, 1, "50,0 %"},
                 {true, false, 1, "50 %"},
                 {false, true, 1, "2"}};
    for (const auto& c : cases) {
        chart.Percent = c.percent;
        EXPECT_EQ(chart.LabelOf(rows[c.row], c.oneDecimal), c.text);
    }
    const std::vector<TStatRow> thirds = {{"a", 1}, {"b", 2}};
    // The total has to follow the new rows: 1 of 3 is 33,3 %, where the old total of 4 would give
    // 25 %. It also shows that the optional decimal appears once it is not zero.
    chart.Rows = &thirds;
    chart.Percent = true;
    EXPECT_EQ(chart.LabelOf(thirds[0], false), "33,3 %");
}

// The masks hold day/month/year: so are the dates read under every locale (C.UTF-8 gives
// Qt's C locale, whose short format is not day/month/year).
TEST(MaskedDates, ReadAsDayMonthYearWhateverTheLocale) {
    for (const QLocale& l : {QLocale(QLocale::French, QLocale::France), QLocale::c(),
                             QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German)}) {
        SCOPED_TRACE(l.name().toStdString());
        // ReadMaskedDate takes no locale argument, so the global one is changed on each pass to
        // show that it has no influence.
        fSettings = l;
        EXPECT_EQ(ReadMaskedDate("31/12/2020"), QDate(2020, 12, 31));
        // Day and month are both at most 12 here, so a month-first reading would quietly give 2
        // January; 31/12 could not reveal that as a wrong but valid date.
        EXPECT_EQ(ReadMaskedDate("01/02/2020"), QDate(2020, 2, 1));
        EXPECT_EQ(ReadMaskedDate("01/01/2017"), QDate(2017, 1, 1));
        // An impossible day gives an invalid date and does not roll over into March; the next line
        // expects the same of a mask left blank.
        EXPECT_FALSE(ReadMaskedDate("31/02/2020").isValid());
        EXPECT_FALSE(ReadMaskedDate("  /  /    ").isValid());
        EXPECT_EQ(MaskedDateText(QDate(2020, 2, 1)), "01/02/2020");
    }
}

} // namespace
