/*
 * Lets the user start a year-end closing or resume one that stopped part way. FormShow prepares
 * the window, and showState reads the stored state to tell which steps are done. b_indulClick
 * checks for blockers, asks, collects the options and runs RunYearEndClosing, which reports back
 * through showStep and showProgress while it works. Afterwards the state is read again, and the
 * start button returns unless the closing finished.
 */
#include "evzarasfm.h"
#include "platform/ui/qtext.h"

#include <algorithm>

#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/apphooks.h"
#include "core/dat.h"
#include "core/menujog.h"
#include "core/usermessage.h"
#include "platform/ui/application.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"

namespace zerib::core {

namespace {

constexpr const char* kWarnings =
    "Az év lezárásánál vegye figyelembe, hogy:\n"
    "- AZ ÖSSZES TÖBBI GÉPEN KI KELL LÉPNI A PROGRAMBÓL,\n"
    "- indítás előtt lefut egy teljes körű készlet ellenőrzés,\n"
    "- a lezárást feloldani nem tudja,\n"
    "- a bizonylatszámok fajtánként 1-től újraindulnak,\n"
    "- a mostani záró készlet lesz a nyitó, a halmozott forgalmi készlet adatok törlődnek,\n"
    "- a rendezetlen bizonylatai (rendelések, szállítólevelek, előlegszámlák, díjbekérők, "
    "stb.) megmaradnak,\n"
    "- az adatküldési és a leltár táblák kiürülnek";

}  // namespace

Tevzarasfm::Tevzarasfm(Td& td) : ui::Form("evzarasfm"), td_(td) {
    setCaption("Időszak lezárása");
    ui::FormBuilder build(*this);
    l_aktev = build.make<QLabel>("l_aktev");
    build.row("l_aktevcimke", "Aktuális év:", l_aktev);
    E_MAPPA = build.edit("E_MAPPA");
    build.row("l_mappa", "Zárás utáni itt érhető el:", E_MAPPA);
    m_figyelem = build.make<QPlainTextEdit>("m_figyelem");
    m_figyelem->setReadOnly(true);
    m_figyelem->setPlainText(QString::fromUtf8(kWarnings));
    build.column()->addWidget(m_figyelem, 1);
    cb_nullas = build.make<QCheckBox>("cb_nullas");
    cb_nullas->setText(QStringLiteral(" A nullás készlet sorokat töröljük"));
    // Set only here, so the user's choice survives a second showing of the same window, whereas
    // FormShow clears cb_kihagy each time.
    cb_nullas->setChecked(true);
    cb_kihagy = build.make<QCheckBox>("cb_kihagy");
    cb_kihagy->setText(QStringLiteral(" Indítás előtti készletjavítást kihagyjuk"));
    l_allapot = build.make<QLabel>("l_allapot");
    l_allapot->setWordWrap(true);
    l_lepes = build.make<QLabel>("l_lepes");
    pb_folyamat = build.make<QProgressBar>("pb_folyamat");
    l_indult = build.make<QLabel>("l_indult");
    for (QWidget* w :
         std::initializer_list<QWidget*>{cb_nullas, cb_kihagy, l_allapot, l_lepes, pb_folyamat,
                                         l_indult})
        build.column()->addWidget(w);
    b_indul = build.button("b_indul", "Indul");
    b_vissza = build.button("b_vissza", "Vissza");
    build.buttonBar({b_indul, b_vissza});
    resize(520, 460);
}

void Tevzarasfm::FormCreate() {
    ui::onClick(b_indul, [this](QObject*) { b_indulClick(); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    setBackButton(b_vissza);
}

void Tevzarasfm::FormShow() {
    E_MAPPA->setText(ui::qs(DefaultClosedYearFolder(td_)));
    Types = ReadYearEndTypeLists(td_);
    cb_kihagy->setChecked(false);
    // Users without the "W" right never see this option, and b_indulClick ignores it while it is
    // hidden.
    cb_kihagy->setVisible(HasRight(td_, "W"));
    b_indul->setEnabled(true);
    showState();
}

// A refusal takes precedence over the list of finished steps; with neither, the status label is
// emptied.
void Tevzarasfm::showState() {
    const YearEndState state = ReadYearEndState(td_);
    l_aktev->setText(ui::qs(state.Year));
    NextYear = NextYearOf(state.Year);
    std::string text = state.Refusal;
    if (text.empty() && state.Resuming()) {
        std::string done;
        for (const int step : state.Done) done += (done.empty() ? "" : ", ") + std::to_string(step);
        // Looks for the first gap, not the step after the last one: with 1, 2 and 4 done, the text
        // lists "1, 2, 4" and names 3 as next.
        int next = 1;
        while (std::find(state.Done.begin(), state.Done.end(), next) != state.Done.end()) ++next;
        text = "A zárás elkészült lépései: " + done + ". Indításkor a(z) " + std::to_string(next) +
               ". lépéssel folytatódik.";
        // Before the year switch the year may have changed since its copy was made.
        const auto has = [&](int step) {
            return std::find(state.Done.begin(), state.Done.end(), step) != state.Done.end();
        };
        // With steps 1 to 3 done the sentence is added; once 9 is done too it is not.
        if (has(3) && !has(9)) text += " A lezárt év másolata újra elkészül.";
    }
    l_allapot->setText(ui::qs(text));
}

void Tevzarasfm::b_indulClick() {
    // Checked before the question, so the user is not asked to confirm a closing that cannot
    // start.
    if (const std::string blocker = YearEndBlocker(td_); !blocker.empty()) {
        showUserMessage(blocker);
        return;
    }
    // Read afresh rather than kept from the showing, so the question fits the state at the click.
    const YearEndState state = ReadYearEndState(td_);
    const std::string question =
        state.Resuming() ? "Folytatja a(z) " + state.Year + ". év zárását?"
                         : std::string("Biztosan lezárja az évet?");
    // Only answer 0 goes on; any other leaves the window unchanged.
    if (AskChoice(question) != 0) return;
    // Must precede the run: showStep and showProgress process pending events during it, and a
    // second click would start another closing inside the first.
    b_indul->setEnabled(false);
    l_indult->setText(QStringLiteral("A folyamat indult: ") +
                      QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")));
    YearEndOptions options;
    options.ClosedYearFolder = E_MAPPA->text().toStdString();
    options.DeleteZeroStock = cb_nullas->isChecked();
    // isHidden tells whether the box itself was hidden in FormShow; isVisible would also be false
    // whenever the window around it is not shown.
    options.SkipStockRepair = !cb_kihagy->isHidden() && cb_kihagy->isChecked();
    const YearEndResult result =
        RunYearEndClosing(td_, options,
                          {[this](const std::string& name) { showStep(name); },
                           [this](int done, int total) { showProgress(done, total); }});
    // Has to come before the outcome is handled, because it rewrites the year and status labels
    // that a finished closing then sets to its own texts.
    showState();
    if (result.outcome == YearEndOutcome::Finished) {
        l_aktev->setText(ui::qs(td_.WorkingYear));
        l_allapot->setText(QStringLiteral("A zárás minden lépése elkészült."));
        showUserMessage("Indítsa újra a programot!");
        return;  // a finished closing is not started again
    }
    // A failure without a step number adds no text here. In either case the button is enabled
    // again, and the next click reads the state anew to resume.
    if (result.outcome == YearEndOutcome::Failed && result.failedStep > 0)
        l_lepes->setText(ui::qs("Nem sikerült a(z) " + std::to_string(result.failedStep) +
                                ". lépés; az előtte levők elkészültek, az Indul onnan folytatja."));
    b_indul->setEnabled(true);
}

void Tevzarasfm::showStep(const std::string& stepName) {
    l_lepes->setText(ui::qs(stepName));
    // The closing runs inside the click handler, so the label would not be repainted until the end
    // without this.
    ui::Application::processMessages();
}

void Tevzarasfm::showProgress(int done, int total) {
    // The maximum goes first because QProgressBar ignores a value outside its range.
    pb_folyamat->setMaximum(total);
    pb_folyamat->setValue(done);
    // Events are processed at every tenth count only, to keep the cost low: of 25 counts, 10 and
    // 20 refresh the window.
    if (done % 10 == 0) ui::Application::processMessages();
}

}  // namespace zerib::core
