/*
 * Follows the lines of a document through the entry form: numbering, inserting, editing, refusing,
 * deleting, searching, filling from the article and pricing in forints or a currency. A test opens
 * a draft, starts a line, fills q_forgsor and presses OK. The post writes the line to FORGSOR
 * under the temporary number straight away, so results are read both from the shown dataset and by
 * SQL. A line left open blocks the next command, which is why refused lines are dropped before the
 * test goes on.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <string>
#include <vector>

#include "core/ui/docentryui.h"
#include "core/ui/formcatalog.h"
#include "documents/ui/bizfelfm.h"
#include "entryformfixture.h"
#include "platform/db/errors.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::documents;
using Lines = std::vector<std::string>;

namespace {

constexpr const char* kInEntry = "Adatbevitel közben van. Tárolja le, vagy dobja el.";

class LineEntryTest : public test::EntryFormFixture {
  protected:
    // The prices of these tests are not about the minimum price: no group margin holds them.
    LineEntryTest() { exec("update SZ_ACSOP1 set MINARRES = -100"); }

    // Opens a fresh document of the type and runs work on the shown form.
    void entry(const std::string& type, const std::string& module,
               const std::function<void(Tbizfelfm&)>& work) {
        openEntry(type, module, work);
    }
    template <class T = QPushButton>
    static T* control(Tbizfelfm& form, const char* name) {
        return ui::findControl<T>(&form, name);
    }
    // A line as the article fill would leave it, then OK.
    static void addLine(Tbizfelfm& form, const std::string& article, double quantity, double price,
                        QObject* sender = nullptr) {
        // The sender picks the place: without one the line goes to the end, with the b_beszur
        // button it goes after the current line. A refusal ends quietly in ok(), so the caller has
        // to check the state or the stored rows.
        form.UjtetelClick(sender);
        fill(form, article, quantity, price);
        ok(form);
    }
    // A command as its button or menu item runs it: a refusal ends it quietly.
    static void click(const std::function<void()>& command) { ui::runGuarded(command); }
    // The OK button as a click runs it: a refusal ends the click quietly.
    static void ok(Tbizfelfm& form) {
        ui::runGuarded([&] { form.b_okeClick(control(form, "b_ok")); });
    }
    // The row must be open. The article is written first because setting it fills price and VAT
    // from the master data; the values given here then replace them. AFAKULCS and AFASZORZO carry
    // the same 27 %, as a code and as a multiplier.
    static void fill(Tbizfelfm& form, const std::string& article, double quantity, double price) {
        db::Dataset& line = form.q_forgsor;
        line.FieldByName("ARUKOD").SetAsString(article);
        line.FieldByName("MENNYISEG").SetAsFloat(quantity);
        line.FieldByName("INPUTAR").SetAsFloat(price);
        line.FieldByName("AFAKULCS").SetAsString("27");
        line.FieldByName("AFASZORZO").SetAsFloat(0.27);
    }
    // Reads the rows as the form's dataset has them, so a filter takes effect here, while stored()
    // reads the table whatever is filtered.
    static std::vector<int> shownLines(Tbizfelfm& form) {
        std::vector<int> numbers;
        for (int row = 0; row < form.q_forgsor.rowCount(); ++row)
            numbers.push_back(static_cast<int>(
                form.q_forgsor.valueAt(row, form.q_forgsor.FieldIndexByName("TETELSOR"))
                    .asInteger()));
        return numbers;
    }
    // The stored lines of the temporary number, as "line article quantity net vat".
    Lines stored() {
        // The last column is AKTIV: 'I' is expected on lines that move stock at once, 'N' on
        // incoming ones that wait. The casts fix two decimals so that the texts compare exactly.
        return column(
            "select TETELSOR || ' ' || ARUKOD || ' ' || cast(MENNYISEG as decimal(9,2)) || ' ' || "
            "cast(NETTO as decimal(9,2)) || ' ' || cast(AFA as decimal(9,2)) || ' ' || AKTIV "
            "from FORGSOR where BIZONYLAT = 'TR00123' order by TETELSOR");
    }
    // Counts warehouse 1 alone, and gives 0 when the article has no stock row there.
    double onHand(const std::string& article) {
        const Lines v =
            column("select cast(RAKTARON as decimal(9,2)) from KESZLET where ARUKOD = '" + article +
                   "' and RAKTAR = '1'");
        return v.empty() ? 0 : std::stod(v[0]);
    }
    static std::string label(Tbizfelfm& form, const char* name) {
        return control<QLabel>(form, name)->text().toStdString();
    }
};

}  // namespace

TEST_F(LineEntryTest, LinesAreNumberedAndWrittenAtOnceAndStockFollowsThem) {
    const double before = onHand("A001");
    entry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        addLine(form, "A001", 2, 1000);
        // In the database at once, under the temporary key, and out of stock at once.
        EXPECT_EQ(stored(), Lines{"10 A001 2.00 2000.00 540.00 I"});
        EXPECT_DOUBLE_EQ(onHand("A001"), before - 2);
        addLine(form, "B001", 1, 500);
        addLine(form, "A002", 1, 19000);
        EXPECT_EQ(shownLines(form), (std::vector<int>{10, 20, 30}));

        QPushButton* insert = control(form, "b_beszur");
        // The insertion goes by the current row: after 10 it takes 11. A second one after 10 finds
        // 11 taken and is refused before a new row is opened, hence the Browse state.
        form.q_forgsor.Locate("TETELSOR", 10);
        addLine(form, "B001", 3, 500, insert);
        form.q_forgsor.Locate("TETELSOR", 10);
        form.UjtetelClick(insert);
        EXPECT_EQ(messages.back(), "Nincs hely beszúrásra");
        EXPECT_EQ(form.q_forgsor.State(), db::DatasetState::Browse);
        // No line follows the last one, so an insertion there takes the next ten, 40.
        form.q_forgsor.Locate("TETELSOR", 30);
        addLine(form, "B001", 1, 500, insert);
        EXPECT_EQ(shownLines(form), (std::vector<int>{10, 11, 20, 30, 40}));

        // A changed quantity is written again at once; the stock follows the line.
        form.q_forgsor.Locate("TETELSOR", 10);
        form.ModositasClick();
        // LineStartQuantity keeps the quantity the line had when the edit was opened. The buttons
        // then change the field by one each: 2 + 1 + 1 - 1 = 3.
        EXPECT_EQ(form.LineStartQuantity, 2);
        form.b_plusClick();
        form.b_plusClick();
        form.b_minusClick();
        form.b_okeClick(nullptr);
        EXPECT_EQ(stored()[0], "10 A001 3.00 3000.00 810.00 I");
        EXPECT_DOUBLE_EQ(onHand("A001"), before - 3);
        EXPECT_EQ(form.q_forgsor.FieldByName("TETELSOR").AsInteger(), 10);
        EXPECT_EQ(form.q_forgsor.FieldByName("RAKTARNEV").AsString(), "Főraktár");
        // The nets of the five lines, in order: 3000 + 1500 + 500 + 19000 + 500.
        EXPECT_EQ(label(form, "l_netto"), "24 500");
    });
    // Left without a store: the lines go with the draft, and the stock comes back.
    EXPECT_TRUE(stored().empty());
    EXPECT_DOUBLE_EQ(onHand("A001"), before);
}

TEST_F(LineEntryTest, TheLineGridShowsWholeQuantitiesPricesAndAmounts) {
    entry("BBS", "BEVSZLEV", [&](Tbizfelfm& form) {
        // Wide figures on purpose: 12345 x 99999.99 is 1 234 499 876.55, which the amount column
        // must show uncut.
        addLine(form, "A001", 12345, 99999.99);
        addLine(form, "B001", 1, 500);
        auto* grid = ui::findControl<ui::DBGrid>(&form, "DBGrid1");
        ASSERT_EQ(grid->model()->rowCount(), 2);
        for (const char* field :
             {"TETELSOR", "ARUKOD", "MENNYISEG", "INPUTAR", "NETTO", "AFA", "BRUTTO"}) {
            SCOPED_TRACE(field);
            const int column = grid->columnOfField(field);
            // An empty cell has nothing to cut and would pass the next check, so the text is
            // looked for first.
            EXPECT_FALSE(grid->model()->index(0, column).data().toString().isEmpty());
            EXPECT_EQ(test::cutCells(*grid, column), Lines{});
        }
    });
}

TEST_F(LineEntryTest, IncomingLinesWaitForTheStoreBeforeTheyCountInStock) {
    const double before = onHand("A001");
    entry("BBS", "BEVSZLEV", [&](Tbizfelfm& form) {
        addLine(form, "A001", 5, 3000);
        // The line is written at once, with 5 x 3000 = 15000 net and 4050 VAT, but with AKTIV at
        // 'N', and the stock stays as it was.
        EXPECT_EQ(stored(), Lines{"10 A001 5.00 15000.00 4050.00 N"});
        EXPECT_DOUBLE_EQ(onHand("A001"), before);
    });
}

TEST_F(LineEntryTest, ARefusedLineStaysInEditWithItsMessage) {
    exec("UPDATE ARU SET AKTIV = 'N' WHERE KOD = 'B001'");
    // An empty message marks a line that must be accepted; the others must be refused with exactly
    // that text.
    struct Case {
        const char* article;
        double quantity, price;
        std::string message;
    };
    const Case cases[] = {
        {"A001", 1.5, 1000, "A cikket: A001 nem lehet tört mennyiségben megadni"},
        {"B002", 1.5, 1000, ""},  // a fraction of an article sold in fractions
        {"B001", 1, 1000, "A cikk: B001 nem aktív"},
        {"NINCS", 1, 1000, "Nincs olyan érték a ARU táblában, ahol KOD='NINCS'"},
        {"A001", 0, 1000, "Adja meg a mennyiséget!"},
    };
    entry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.article + std::string(" ") + std::to_string(c.quantity));
            messages.clear();
            form.UjtetelClick(nullptr);
            fill(form, c.article, c.quantity, c.price);
            ok(form);
            if (c.message.empty()) {
                EXPECT_EQ(form.q_forgsor.State(), db::DatasetState::Browse);
                EXPECT_TRUE(messages.empty());
                continue;
            }
            EXPECT_EQ(messages, Lines{c.message});
            EXPECT_EQ(form.q_forgsor.State(), db::DatasetState::Insert);
            // The refused line has to be dropped, since an open line would make the next case's
            // UjtetelClick refuse. The 0 answers the question with yes.
            answers = {0};
            form.Mgsemtroljuk1Click();
            EXPECT_EQ(questions.back(), "Eldobja az új sort?");
        }
        // A cancelled new line used up its number.
        EXPECT_EQ(stored(), Lines{"20 B002 1.50 1500.00 405.00 I"});

        // Bulk commands skip the checks, but never write a line without its article.
        form.q_forgsor.DisableControls();
        form.UjtetelClick(nullptr);
        fill(form, "NINCS", 1, 1000);
        EXPECT_THROW(form.q_forgsor.Post(), SilentAbort);
        form.q_forgsor.Cancel();
        form.UjtetelClick(nullptr);
        fill(form, "A001", 1.5, 0);
        form.q_forgsor.Post();
        form.q_forgsor.EnableControls();
        EXPECT_EQ(stored(), (Lines{"20 B002 1.50 1500.00 405.00 I", "70 A001 1.50 0.00 0.00 I"}));
    });
}

TEST_F(LineEntryTest, CommandsRefuseWhileALineIsTypedAndDeletesAskOnlyOneByOne) {
    entry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        addLine(form, "A001", 1, 1000);
        addLine(form, "A002", 1, 19000);
        addLine(form, "B001", 1, 500);

        // This call opens the line; the four commands after it refuse with one message each. They
        // run in sequence without a guard, so the refusal has to be a plain return: an exception
        // would keep the later ones from running.
        form.UjtetelClick(nullptr);
        messages.clear();
        form.UjtetelClick(nullptr);
        form.ModositasClick();
        form.TorlesClick();
        form.MindensortorleseClick();
        EXPECT_EQ(messages, (Lines{kInEntry, kInEntry, kInEntry, kInEntry}));
        // "Nem" keeps the new line, "Igen" drops it.
        answers = {1, 0};
        // The answers are used up in order: the first click gets 1, no, and the second gets 0,
        // yes.
        click([&] { form.Mgsemtroljuk1Click(); });
        EXPECT_EQ(form.q_forgsor.State(), db::DatasetState::Insert);
        click([&] { form.Mgsemtroljuk1Click(); });
        EXPECT_EQ(form.q_forgsor.State(), db::DatasetState::Browse);
        EXPECT_EQ(questions, (Lines{"Eldobja az új sort?", "Eldobja az új sort?"}));

        questions.clear();
        form.q_forgsor.Locate("TETELSOR", 20);
        answers = {1, 0};
        click([&] { form.TorlesClick(); });
        EXPECT_EQ(stored().size(), 3u);
        click([&] { form.TorlesClick(); });
        EXPECT_EQ(questions,
                  (Lines{"Biztos, hogy törölni akarja ?", "Biztos, hogy törölni akarja ?"}));
        // The remaining lines keep their numbers; the gap at 20 is not closed up.
        EXPECT_EQ(column("select TETELSOR from FORGSOR where BIZONYLAT = 'TR00123' order by 1"),
                  (Lines{"10", "30"}));

        questions.clear();
        // Deleting all lines at once asks nothing, unlike TorlesClick, and leaves HeaderReady set
        // although the document is empty again.
        form.MindensortorleseClick();
        EXPECT_TRUE(questions.empty());
        EXPECT_TRUE(stored().empty());
        EXPECT_TRUE(form.HeaderReady);
        EXPECT_EQ(label(form, "l_netto"), "0");
    });
}

TEST_F(LineEntryTest, SearchFilterAndCommentsWorkOnTheWrittenLines) {
    entry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        addLine(form, "A001", 1, 1000);
        addLine(form, "B001", 1, 500);
        addLine(form, "A002", 1, 19000);
        auto* search = control<QLineEdit>(form, "e_arukodkeres");
        search->setText("a002");
        EXPECT_EQ(form.q_forgsor.FieldByName("TETELSOR").AsInteger(), 30);
        auto* filter = control<QCheckBox>(form, "cb_filter");
        form.q_forgsor.Locate("TETELSOR", 30);
        // In Qt setChecked emits no clicked signal, so the handler is called by hand.
        filter->setChecked(true);
        form.cb_filterClick();
        EXPECT_EQ(form.q_forgsor.FieldByName("TETELSOR").AsInteger(), 30);
        search->setText("a");
        EXPECT_EQ(shownLines(form), (std::vector<int>{10, 30}));
        // The quote belongs to the text looked for. Put unescaped into a filter condition it would
        // end the string and match lines again; the empty result shows that it is taken literally.
        search->setText("A' or ARUKOD='B");
        EXPECT_TRUE(shownLines(form).empty());
        filter->setChecked(false);
        form.cb_filterClick();
        EXPECT_EQ(shownLines(form).size(), 3u);

        // The comment of a line: written at once, shown with the line.
        form.q_forgsor.Locate("TETELSOR", 20);
        form.b_forgsordumaClick();
        auto* comment = control<QLineEdit>(form, "e_forgsorduma");
        comment->setText("Törékeny, 'óvatosan'");
        form.b_forgsordumaStoreClick();
        EXPECT_EQ(column("select KOMMENT from FORGSORDUMA where BIZONYLAT = 'TR00123' and "
                         "TETELSOR = 20"),
                  Lines{"Törékeny, 'óvatosan'"});
        // Storing the comment must leave the cursor on the commented line and show the text there
        // without a further step.
        EXPECT_EQ(form.q_forgsor.FieldByName("TETELSOR").AsInteger(), 20);
        EXPECT_EQ(form.q_forgsor.FieldByName("KOMMENT").AsString(), "Törékeny, 'óvatosan'");
        // A deleted line takes its comment along.
        answers = {0};
        form.TorlesClick();
        EXPECT_TRUE(column("select KOMMENT from FORGSORDUMA where BIZONYLAT = 'TR00123'").empty());

        // A line still being typed is not in the table yet, so a comment would have no stored line
        // to belong to.
        form.UjtetelClick(nullptr);
        messages.clear();
        form.b_forgsordumaClick();
        EXPECT_EQ(messages, Lines{"Előbb tárolja a sortételt!"});
    });
}

TEST_F(LineEntryTest, TheTotalsPanelShowsForintsOrTheCurrencyAndTheMonthlyCash) {
    td.MonthlyCashLimit = 10000;
    entry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        addLine(form, "A001", 2, 1000);
        EXPECT_EQ(label(form, "l_netto"), "2 000");
        EXPECT_EQ(label(form, "l_afa"), "540");
        EXPECT_EQ(label(form, "l_brutto"), "2 540");
        EXPECT_EQ(label(form, "l_fizetendo"), "2 540");
        EXPECT_EQ(label(form, "l_drovik"), "2 540");
        EXPECT_FALSE(control<QLabel>(form, "l_fizetendo")->isHidden());
        EXPECT_TRUE(control<QLabel>(form, "l_lista")->isHidden());
        auto* cash = control<QLabel>(form, "l_kpsum");
        EXPECT_EQ(cash->palette().color(QPalette::WindowText), QColor(Qt::black));
        addLine(form, "A002", 1, 19000);
        EXPECT_EQ(cash->text().toStdString(), "26 670");
        EXPECT_EQ(cash->palette().color(QPalette::WindowText), QColor(Qt::red));

        // RecalcTotals goes by the currency in the header: for EUR the list and currency labels
        // appear and the forint amount due is hidden.
        form.q_forgfej.FieldByName("DEVIZANEM").SetAsString("EUR");
        form.RecalcTotals();
        EXPECT_FALSE(control<QLabel>(form, "l_lista")->isHidden());
        EXPECT_FALSE(control<QLabel>(form, "l_szumbruttosz")->isHidden());
        EXPECT_TRUE(control<QLabel>(form, "l_fizetendo")->isHidden());
        EXPECT_TRUE(control<QLabel>(form, "l_fizetendosz")->isHidden());
        QApplication::processEvents();
        test::saveImage(&form, "bizfelfm-lines");
    });
}

TEST_F(LineEntryTest, LeavingWithoutStoringAsksFirst) {
    entry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        addLine(form, "A001", 1, 1000);
        // 1 says no and the form stays open; the 0 below says yes and closes it. The same question
        // is put both times.
        answers = {1};
        form.VegeClick();
        EXPECT_TRUE(form.isVisible());
        answers = {0};
        form.VegeClick();
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(questions, (Lines{"Eldobja a változtatásokat, és kilép?",
                                    "Eldobja a változtatásokat, és kilép?"}));
    });
    EXPECT_TRUE(stored().empty());
}

TEST_F(LineEntryTest, ATypedArticleFillsTheLineFromTheMasterData) {
    exec("UPDATE AR SET ELADAR3 = 3000 WHERE ARUKOD = 'A002'");
    entry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        db::Dataset& line = form.q_forgsor;
        form.UjtetelClick(nullptr);
        // No post is needed for the fill: writing the article sets names, prices and VAT on the
        // open line at once.
        line.FieldByName("ARUKOD").SetAsString("A001");
        EXPECT_EQ(line.FieldByName("ARUNEV").AsString(), "Csavarhúzó készlet");
        EXPECT_EQ(line.FieldByName("ARUNEV2").AsString(), "6 részes");
        EXPECT_DOUBLE_EQ(line.FieldByName("INPUTAR").AsFloat(), 3900);
        EXPECT_DOUBLE_EQ(line.FieldByName("TORZSAR").AsFloat(), 3900);
        EXPECT_DOUBLE_EQ(line.FieldByName("ATLAGAR").AsFloat(), 3000);
        EXPECT_EQ(line.FieldByName("AFAKULCS").AsString(), "27");
        EXPECT_DOUBLE_EQ(line.FieldByName("AFASZORZO").AsFloat(), 0.27);
        line.FieldByName("MENNYISEG").SetAsFloat(2);
        ok(form);
        EXPECT_EQ(stored(), Lines{"10 A001 2.00 7800.00 2106.00 I"});

        // The document's discount goes onto the line, but never below the ceiling price.
        form.q_forgfej.FieldByName("ENGEDSZAZ").SetAsFloat(10);
        form.UjtetelClick(nullptr);
        line.FieldByName("ARUKOD").SetAsString("A002");
        // ELADAR3, set to 3000 above, is the ceiling: it becomes the price as it stands, and the
        // document's 10 % is not taken off it.
        EXPECT_DOUBLE_EQ(line.FieldByName("INPUTAR").AsFloat(), 3000);
        EXPECT_DOUBLE_EQ(line.FieldByName("ENGEDMENY").AsFloat(), 0);
        // A002's line is still open, so this call is refused and the quantity below goes onto that
        // same line, stored as 20.
        form.UjtetelClick(nullptr);
        line.FieldByName("MENNYISEG").SetAsFloat(1);
        ok(form);
        form.UjtetelClick(nullptr);
        line.FieldByName("ARUKOD").SetAsString("B001");
        // The list price stays at 750 and the discount is kept beside it: 750 less 10 % is the 675
        // net stored below, with 182.25 VAT rounded to 182.
        EXPECT_DOUBLE_EQ(line.FieldByName("INPUTAR").AsFloat(), 750);
        EXPECT_DOUBLE_EQ(line.FieldByName("ENGEDMENY").AsFloat(), 10);
        EXPECT_DOUBLE_EQ(line.FieldByName("TORZSENG").AsFloat(), 10);
        line.FieldByName("MENNYISEG").SetAsFloat(1);
        ok(form);
        EXPECT_EQ(stored(),
                  (Lines{"10 A001 2.00 7800.00 2106.00 I", "20 A002 1.00 3000.00 810.00 I",
                         "30 B001 1.00 675.00 182.00 I"}));

        // Another price column prices every line again.
        form.PriceColumnExit("ELADARK");
        EXPECT_EQ(column("select cast(INPUTAR as decimal(9,2)) from FORGSOR where BIZONYLAT = "
                         "'TR00123' order by TETELSOR"),
                  (Lines{"4350", "3000", "840"}));
    });
}

TEST_F(LineEntryTest, ACurrencyChangeConvertsTheListPricesOnceAtTheRateExit) {
    entry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        addLine(form, "A001", 1, 4000);
        // Writing the currency sets DefaultCurrency and the decimals at once; the price of the
        // posted line is converted at the rate exit.
        form.q_forgfej.FieldByName("DEVIZANEM").SetAsString("EUR");
        EXPECT_EQ(form.DefaultCurrency, "EUR");
        EXPECT_EQ(form.CurrencyDecimals, 2);
        form.q_forgfej.FieldByName("ARFOLYAM").SetAsFloat(400);
        form.ExchangeRateExit();
        // The second exit must change nothing: 4000 / 400 is 10.00, and dividing once more would
        // give 0.03. NETTOAR stays in forints throughout.
        form.ExchangeRateExit();
        const Lines prices = column(
            "select cast(INPUTAR as decimal(9,2)) || ' ' || cast(NETTOAR as decimal(9,2)) from "
            "FORGSOR where BIZONYLAT = 'TR00123'");
        EXPECT_EQ(prices, Lines{"10.00 4000.00"});
        EXPECT_EQ(form.CurrentCurrency, "EUR");
    });
}

// A discount typed as an amount that is no whole percent: the line's net is the list price
// less the amount, and every figure worked out of the list price and the line's percent (the
// rate exit's repricing, the currency totals) comes to the same net.
TEST_F(LineEntryTest, ADiscountTypedAsAnAmountKeepsItsNetWhereverThePriceIsWorkedOut) {
    exec("update SORVEZERLO set ENGERT = 'E' where TIPUS = 'EBN'");
    const auto typed = [&](Tbizfelfm& form, double list, double amount) {
        form.UjtetelClick(nullptr);
        fill(form, "A001", 2, list);
        form.q_forgsor.FieldByName("ENGEDMENY").SetAsFloat(0);
        form.q_forgsor.FieldByName("ENGERT").SetAsFloat(amount);
        ok(form);
    };
    const auto prices = [&](Tbizfelfm& form) {
        // This test opens two documents, so the number is taken from the form and not fixed as in
        // stored().
        return column("select cast(INPUTAR as decimal(9,2)) || ' ' || cast(ENGEDMENY as "
                      "decimal(9,2)) || ' ' || cast(NETTOAR as decimal(9,2)) from FORGSOR where "
                      "BIZONYLAT = '" +
                      form.TempDocNumber + "'");
    };
    entry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        typed(form, 1000, 123);
        // 123 of 1000 is 12.3 %. Rounded to a whole 12 % the net would be 880 instead of 877.
        EXPECT_EQ(prices(form), Lines{"1000.00 12.30 877.00"});
        form.ExchangeRateExit();
        EXPECT_EQ(prices(form), Lines{"1000.00 12.30 877.00"});
        EXPECT_EQ(label(form, "l_netto"), "1 754");
    });
    entry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        form.q_forgfej.FieldByName("DEVIZANEM").SetAsString("EUR");
        form.q_forgfej.FieldByName("ARFOLYAM").SetAsFloat(400.1234);
        form.ExchangeRateExit();
        typed(form, 10, 1.23);
        // The forint net price at the document's whole forints.
        EXPECT_EQ(prices(form), Lines{"10.00 12.30 3509.00"});
        form.RecalcTotals();
        // The totals are for 2 pieces: 2 x 8.77 and 2 x 1.23 in euros, and 2 x 3509 in forints.
        EXPECT_DOUBLE_EQ(form.DocNetTotal, 17.54);
        EXPECT_DOUBLE_EQ(form.DocDiscountTotal, 2.46);
        EXPECT_DOUBLE_EQ(form.HufNetTotal, 7018);
        // The rate exit prices the line as its post did, the net price at whole forints, and
        // keeps the amount typed.
        form.ExchangeRateExit();
        EXPECT_EQ(prices(form), Lines{"10.00 12.30 3509.00"});
        EXPECT_EQ(column("select cast(ENGERT as decimal(9,2)) from FORGSOR where BIZONYLAT = '" +
                         form.TempDocNumber + "'"),
                  Lines{"1.23"});
    });
}

// A euro invoice at a four-decimal rate priced again by another price column: every line's
// list price is the column's in euros at the rate, as a line filled from its article gets it,
// and the ceiling price bounds it in euros too.
TEST_F(LineEntryTest, AnotherPriceColumnPricesACurrencyDocumentInItsCurrency) {
    // 4000 lies between A001's 3900 in ELADAR and its 4350 in ELADARK, so it bounds the one column
    // and not the other.
    exec("UPDATE AR SET ELADAR3 = 4000 WHERE ARUKOD = 'A001'");
    entry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        form.q_forgfej.FieldByName("DEVIZANEM").SetAsString("EUR");
        form.q_forgfej.FieldByName("ARFOLYAM").SetAsFloat(400.1234);
        form.ExchangeRateExit();
        for (const char* article : {"A001", "B001"}) {
            form.UjtetelClick(nullptr);
            form.q_forgsor.FieldByName("ARUKOD").SetAsString(article);
            form.q_forgsor.FieldByName("MENNYISEG").SetAsFloat(1);
            ok(form);
        }
        const auto prices = [&] {
            return column("select cast(INPUTAR as decimal(9,2)) || ' ' || cast(NETTOAR as "
                          "decimal(9,2)) from FORGSOR where BIZONYLAT = '" +
                          form.TempDocNumber + "' order by TETELSOR");
        };
        // 3900 and 750 forints in euros, their net prices in whole forints.
        const Lines filled{"9.75 3901.00", "1.87 748.00"};
        // 3900 / 400.1234 is 9.747, rounded to 9.75. The forint net is worked back from the
        // rounded price, 9.75 x 400.1234 = 3901.20, hence 3901 and not 3900.
        EXPECT_EQ(prices(), filled);
        // A001's 4350 is above its ceiling of 4000 forints: 10.00 euros; B001's 840.
        form.PriceColumnExit("ELADARK");
        // The ceiling is converted like a price: 4000 / 400.1234 rounds to 10.00 euros, where 4350
        // would have given 10.87. Back in forints 10.00 is 4001.
        EXPECT_EQ(prices(), (Lines{"10.00 4001.00", "2.10 840.00"}));
        // Going back gives the first figures again, which shows that prices come from the
        // article's columns and not from the euro prices on the lines, where rounding could pile
        // up.
        form.PriceColumnExit("ELADAR");
        EXPECT_EQ(prices(), filled);
        // Nothing is left to convert at the rate exit.
        form.ExchangeRateExit();
        EXPECT_EQ(prices(), filled);
    });
}
