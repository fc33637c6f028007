/*
 * Checks the main menu twice: as a plain table of entries and as the Qt actions built from it.
 * BuildMainMenu fills a menu bar and hands each click, with its entry and its action, to a
 * callback that the fixture records. expectedMenu() holds the wanted tree, and expectEntries walks
 * it beside the built one. Other tests read the table without widgets: its counts, unique names,
 * lookup by name, and what chosen entries open and set. The wanted tree is written out by hand, so
 * a change to the menu has to be made here as well.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>

#include <set>
#include <string>
#include <vector>

#include "core/ui/mainmenuui.h"
#include "platform/ui/controls.h"
#include "platform/ui/menus.h"
#include "uitest.h"

using namespace zerib;
using core::MainMenuEntry;
using core::ModeSetting;
using core::ShowMode;
using core::SpecialHandler;

namespace {

// One entry of the built menu: name and caption; "-" as caption marks a separator (its name
// is not checked); children are the items of a submenu.
struct Expected {
    const char* name;
    const char* caption;
    // A vector may hold the type that is still being declared since C++17, which allows a tree of
    // any depth. The default lets a plain item be written as two strings.
    std::vector<Expected> children = {};
};
// Copied into the lists wherever a separator belongs. It counts as an entry with a position of its
// own, so leaving one out shifts all that follow.
const Expected sep{"", "-"};

// Levels are not stored here: a heading is level 1, its entries 2 and the items of a submenu 3,
// and the test passes the level down as it descends.
struct ExpectedHeading {
    const char* name;
    const char* caption;
    // An item standing directly on the bar, such as vege, has no place in this list and is checked
    // separately.
    std::vector<Expected> entries;
};

// Built on the first call and kept until the program ends, so callers can hold the returned
// reference.
const std::vector<ExpectedHeading>& expectedMenu() {
    // Order and spelling both count. Blanks at the end of a caption belong to it, as in "Kisker
    // számla ". In the first heading the separator is at position 8, so the item after it is
    // expected at 9.
    static const std::vector<ExpectedHeading> menu = {
        {"Trzsadatok1",
         "Törzs adatok",
         {{"Cikkek", "Cikkek"},
          {"Cikklistk1", "Cikk listák"},
          {"WEBeslistk1", "WEB-es listák"},
          {"artorzs", "Árak"},
          {"rvltozsokcsoportos1", "Árváltozások (csoportos)"},
          {"CikkeksrakbeolvassaExcelfjlbl1", "Cikkek és árak beolvasása Excel fájlból"},
          {"Partnerek", "Ügyfelek (vevők, szállítók)"},
          {"Sztrak1", "Szótárak"},
          sep,
          {"Felhasznlkjelszavakjogosultsgok1", "Felhasználók, jelszavak, jogosultságok"},
          {"Menpontokjogosultsgai1", "Menüpontok jogosultságai"},
          {"Vezrltblk1", "Vezérlő táblák"}}},
        {"Forgalom1",
         "Forgalom",
         {{"arajanlatkerese", "Árajánlat kérése szállítótól"},
          {"szallitomegrendeles", "Szállítói megrendelés"},
          {"bevetelszallitorol", "Szállítói szállítólevelek"},
          {"szallitoszamla", "Szállítói számlák"},
          {"szallbelfdev", "Szállítói belföldi devizás számla"},
          {"Bizomanyosiaru", "Bizományosi áru beérkeztetése"},
          {"bizovissza", "Bizományosi szállítói visszáru szállítólevél"},
          {"Bizomnyosiszmlk1", "Bizományosi számlák"},
          {"Szallitonakvisszaru", "Szállítói visszáru szállítólevelek"},
          {"Szallitonakvisszaruszamlarol", "Szállítói visszáru számlák"},
          {"Szlltivisszrudevizsbelfldiszmlk1", "Szállítói visszáru devizás belföldi számlák"},
          {"Bizomnyosivisszruszmlk1", "Bizományosi visszáru számlák"},
          sep,
          {"Arajanlat", "Árajánlat készítése vevőnek"},
          {"vevorendeles", "Vevő megrendelés, foglalás, komissió "},
          {"szallitolevel", "Vevő szállítólevél és visszáru"},
          {"esetibizomanyosi", "Eseti bizományosi szerződések és visszáruk"},
          {"elolegszamla", "Előleg számla, Díjbekérő"},
          {"kiskerszamla", "Kisker számla "},
          {"kiskernyugta", "Nyugta (Bolti értékesítés,  nem kér ÁFÁS számlát)"},
          {"nagykerszamla", "Számla készítése"},
          {"devbelf", "Devizás belföldi számla"},
          {"ediszamla", "EDI (elektronikus) számla"},
          {"Technikaiszamla", "Technikai számla"},
          {"kiskervevovisszaru", "Kisker. vevőtől visszáru "},
          {"Boltirtkestsvisszru1", "Nyugta (Bolti értékesítés) visszáru"},
          {"Vevovisszaru", "Nagyker. vevőtől visszáru "},
          {"devbelfvissz", "Devizás belföldi visszáru"},
          sep,
          {"Helyesbitszmlavevszllt1", "Helyesbitő számla (vevő, szállító)"},
          sep,
          {"egyebnovekedes", "Egyéb készlet növekedés"},
          {"egyebcsokkenes", "Egyéb készlet csökkenés"},
          {"raktarkozi", "Raktárközi átadás-átvétel"},
          {"keszletigenyles", "Raktárközi készlet igénylés"},
          {"Raktarkoziatvetel", "Raktárközi átvételek"},
          {"bizomanyba", "Bizományosi áru kihelyezése"},
          {"Bizomnyosiraktrkzitvtelek1", "Bizományosi áruk átvétele"},
          {"Gyartas", "Gyártás, összeszerelés"},
          {"Bontas", "Bontás, szétszerelés"},
          sep,
          {"kitarbetar", "Raktári műveletek (kitárolás,betárolás)"}}},
        {"ImpEx1",
         "Imp/Ex",
         {{"importszallmegrendeles", "Import szállítói megrendelés"},
          {"importszallitolevel", "Import szállítói szállítólevelek"},
          {"importszamla", "Import szállítói számlák"},
          {"importszallitolevelviszszaru", "Import szállítói visszáru szállítólevelek"},
          {"importvisszaru", "Import szállítói visszáru számlák"},
          sep,
          {"Exportdjbekrellegszmlauninkvli1", "Export díjbekérő, előleg számla unión kívüli"},
          {"exportszamla", "Export számla unión kívüli"},
          {"exportjovairas", "Export vevőtől visszáru unión kívüli"},
          {"EurpaiUninbellidjbekrellegszmla1", "Európai Unión belüli díjbekérő, előleg számla"},
          {"Uninbelliexportszmla1", "Európai Unión belüli export számla"},
          {"EurpaiUninbelliexportvisszruszmla1", "Európai Unión belüli export visszáru számla"}}},
        {"Kszletinfo1",
         "Készlet info",
         {{"rrselemzs1", "Árréselemzés"},
          {"idegenaru", "Beérkezett, nem számlázott cikkek"},
          {"Eladottrubeszerzsirtke1", "Eladott áru beszerzési értéke"},
          {"Forgsisebessg1", "Forgási sebesség"},
          {"gyariszamok", "Gyári számok"},
          {"utonlevoaru", "Kiszállított, nem számlázott cikkek"},
          {"Knyvszerintikszletlistk1", "Könyv szerinti készlet listák"},
          {"minimumkeszlet", "Minimum készlet alatti cikkek"},
          {"minoptkesz", "Minimális és optimális készlet elemzések"},
          {"Negyedvesrrselemzs1", "Negyedéves árréselemzés"},
          {"Nehezenmozgocikkek", "Nehezen mozgó cikkek"},
          {"Raktarikeszletlista", "Raktári készlet lista"}}},
        {"Forgalominfo1",
         "Forgalom info",
         {{"FAlistk1", "ÁFA listák"},
          {"Bizomanyosielszamoltatas", "Bizományosi elszámoltató lista"},
          {"ertkesitesijelentes", "Bizományosi értékesítési jelentés"},
          {"Bizonylatosszesto", "Bizonylat összesítő"},
          {"bonux", "Bónusz elszámolás"},
          {"FIFOlistk1", "FIFO listák"},
          {"Idoszakibeszerzes", "Időszaki beszerzés"},
          {"Idoszakiertekesites", "Időszaki értékesítés"},
          {"Idszakokraosztottcikkelemesrtkests1", "Időszakokra osztott cikkelemes értékesítés"},
          {"Idszakokraosztottvesrtkests1", "Időszakokra osztott éves értékesítés"},
          {"Intrastatlista1", "Intrastat lista "},
          {"kielegithetorendelesek", "Kielégíthető vevő megrendelések"},
          {"Kiemeltvevkvsrlsai1", "Kiemelt vevők vásárlásai"},
          {"kvtdij", "Környezetvédelmi termékdíj kimutatás"},
          {"megrendelni", "Meg kellene rendelni a szállítótól"},
          {"Napitevkenysginapl1", "Napi tevékenységi napló"},
          {"Nemvsrlvevk1", "Nem vásárló vevők"},
          {"Nyomozatiszakasz1", "Nyomozati szakasz"},
          {"Prmiumlista1", "Prémium lista"},
          {"Salesreport1", "Sales report"},
          {"tervezes", "Tervezés"},
          {"gynkiforgalom1", "Ügynöki forgalom"},
          {"Vevhitelkeretesegyenlege1", "Vevő hitelkerete és egyenlege"},
          {"kiszallitas", "Vevő szállítólevelek és utalásos számlák"},
          sep,
          {"Sajtsszelltslista1", "Saját összeállítású lista"},
          {"Korbbilista1", "Korábbi lista"}}},
        {"Pnzgy1",
         "Pénzügy",
         {{"Pnztrbizonylatfelvitele1", "Pénztárbizonylat felvitele"},
          {"Pnztrilistk1",
           "Pénztári listák",
           {{"Pnztriegyenleg1", "Pénztári egyenleg"},
            {"Pnztriforgalom1", "Pénztári forgalom"},
            {"Pnztritlagzregyenleg1", "Pénztári átlag záróegyenleg"}}},
          {"Pnztrzrs1", "Pénztár zárás"},
          sep,
          {"Bankibizonylatrgztse1", "Banki bizonylat rögzítése"},
          {"Bankilistk1", "Banki listák"},
          sep,
          {"Pnzgyirutrzskarbantartsa1", "Pénzügyi árutörzs karbantartása"},
          {"Penzgyitranzakcoikkontirozasa", "Költség gyűjtő számlák kezelése"},
          {"egyebszallitoszamla", "Áruforgalomhoz nem kapcsolódó szállító számla felvitele"},
          {"nemarubizossz", "Áruforgalomhoz nem kapcsolódó bizonylatösszesítő"},
          {"Szmlartkkorrekcija1", "Számla érték korrekciója"},
          sep,
          {"Vevfolyszmlalistaj1", "Vevő folyószámla lista"},
          {"Szlltfolyszmlalistaj1", "Szállító folyószámla lista"},
          {"Napiszamlaforgalminaplo", "Napi számla forgalmi napló"},
          {"Pnzgyiegyenleg1", "Pénzügyi egyenleg"},
          sep,
          {"Bahajthatatlankvetelslersa1", "Bahajthatatlan követelés leírása"},
          {"Egyenlegkozlolevel", "Egyenlegközlő levél"},
          {"Fizetesifelszolitas", "Fizetési felszólítás"},
          {"Ksedelmikamatszmts1", "Késedelmi kamat számítás"},
          {"Kompenzci1", "Kompenzáció"},
          {"Kompenzcislevlnyomtatsa1", "Kompenzációs levél nyomtatása"},
          {"gyflszmlinakskifizetseineksszevezetse1",
           "Ügyfél számláinak és kifizetéseinek összevezetése"}}},
        {"Specilis1",
         "Speciális",
         {{"Kijelentkezes", "Kijelentkezés / bejelentkezés"},
          {"Sajatjelszo", "Saját jelszó megváltoztatása"},
          {"Kszletellenrzs1", "Készlet ellenőrzés"},
          {"Sorszmokellenrzse1", "Sorszámok ellenőrzése"},
          {"Foglaltsberagadtbizonylatokfelszabadtsa1",
           "Foglalt és beragadt bizonylatok felszabadítása"},
          {"Egykistakarts1", "Egy kis takarítás"},
          {"Kikhasznljkaprogramotmost1", "Kik használják a programot most?"},
          {"Leltr1",
           "Leltár",
           {{"Leltrelksztsresbizonylatoknyomtsa1",
             "Leltár előkészítés (üres bizonylatok nyomtása)"},
            {"Leltradatfelvitel1", "Leltár adatfelvitel"},
            {"Leltrellenrzadatfelvitel1", "Leltár ellenőrző adatfelvitel"},
            {"Leltradatfelvitelellenrzs1", "Leltár adatfelvitel ellenőrzés"},
            {"Leltreredmnylista1", "Leltár eredmény lista"},
            {"Leltreredmnytvezetseakszletbe1", "Leltár eredmény átvezetése a készletbe"},
            {"Leltreredmnylistajranyomtatsazrsutn1",
             "Leltár eredmény lista újra nyomtatása zárás után"}}},
          {"veszrs1", "Éves zárás"},
          sep,
          {"Adatokkldse1", "Adatok küldése"},
          {"Adatokfogadsa1", "Adatok fogadása"},
          {"AdattadsNTAXrszra1", "Adatátadás könyvelés részére"},
          {"adatbernek", "Adatátadás bérszámfejtésnek"},
          {"gdbupload", "Adatbázis mentése tárhelyre"},
          sep,
          {"Adhatsgiellenrzsiadatszolgltats1", "Adóhatósági ellenőrzési adatszolgáltatás"},
          {"NAVonlinebekldttszmlk1", "NAV online beküldött számlák"},
          sep,
          {"Nvjegy1", "Névjegy"},
          {"Programfrisstseazinternetrl1", "Program frissítése az internetről"},
          {"Kltsghelyszerintielszmols1", "Költséghely szerinti elszámolás"},
          {"telefonia", "Telefónia"}}},
    };
    return menu;
}

// Compares the entries of one menu with the expectation, position by position (separators
// count), with each entry's Tag.
void expectEntries(const QAction* parent, const std::vector<Expected>& expected, int level) {
    // The parent's name is kept for the failure messages, since a position alone would not tell
    // which menu is meant.
    const std::string where = ui::utf8(parent->objectName());
    const std::vector<QAction*> built = ui::items(parent);
    // Stops the comparison of this menu only, as ASSERT returns from the current function; the
    // caller goes on with its next entry. Without it the loop could read past the end of the
    // shorter list.
    ASSERT_EQ(built.size(), expected.size()) << where;
    for (size_t i = 0; i < built.size(); ++i) {
        // Traces pile up through the recursion, so a failure in a submenu is reported with its
        // full path, such as "Pnzgy1 #1" followed by "Pnztrilistk1 #0".
        SCOPED_TRACE(where + " #" + std::to_string(i));
        const QAction* action = built[i];
        const Expected& want = expected[i];
        // Checked before separators branch off, because they carry the level of their menu too.
        EXPECT_EQ(ui::tag(action), level);
        // Turned into a std::string to compare the characters; == on two char pointers would
        // compare addresses.
        if (std::string(want.caption) == "-") {
            EXPECT_TRUE(action->isSeparator());
            // A separator has neither a caption nor children to compare.
            continue;
        }
        EXPECT_FALSE(action->isSeparator());
        EXPECT_EQ(ui::utf8(action->objectName()), want.name);
        EXPECT_EQ(ui::utf8(action->text()), want.caption);
        // An item must own a menu exactly when children are expected. A menu that was built but
        // left empty fails here, since the tree has no way to describe one.
        EXPECT_EQ(action->menu() != nullptr, !want.children.empty()) << want.name;
        // The level grows by one with each step down: Leltr1 is tagged 2 and its items 3.
        if (!want.children.empty()) expectEntries(action, want.children, level + 1);
    }
}

// A mode setting as one readable line: "DocTypeCode=EBK", "NeedsRequery:on",
// "NeedsRequery:changed", "TitleText:caption".
std::string describe(const ModeSetting& m) {
    // There is no default branch, so a compiler that warns about unhandled enum values points here
    // when a new kind is added.
    switch (m.kind) {
        case ModeSetting::Kind::Text:
            // An empty text still gives a line, such as "CustomerCode=", so a field deliberately
            // set to nothing differs from a field left out. The field name becomes a std::string
            // first because two char pointers cannot be added.
            return std::string(m.field) + "=" + m.text;
        case ModeSetting::Kind::Flag:
            return std::string(m.field) + (m.flag ? ":on" : ":off");
        // The table cannot know this value: it depends on the document type the form has when the
        // item is clicked. The line therefore gives only the kind.
        case ModeSetting::Kind::TypeChanged:
            return std::string(m.field) + ":changed";
        // The text comes from the entry's own caption, so there is nothing more to print.
        case ModeSetting::Kind::ItemCaption:
            return std::string(m.field) + ":caption";
    }
    // Reached only by a value outside the enum; an empty line then fails the comparison.
    return {};
}

class MainMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Keeps the address of the entry, not a copy, so the click test can check that the
        // callback gets the very object that FindMainMenuEntry returns.
        core::BuildMainMenu(&bar, [this](const MainMenuEntry& entry, QObject* sender) {
            clicked.push_back({&entry, sender});
        });
    }

    // Comes before bar, because members are built in the order they are declared and a QMenuBar
    // needs the application object.
    ui::Application& app = test::uiApplication();
    QMenuBar bar;
    std::vector<std::pair<const MainMenuEntry*, QObject*>> clicked;
};

TEST_F(MainMenuTest, BarHoldsEveryHeadingWithItsEntriesInOrderAndVegeLast) {
    const std::vector<QAction*> top = ui::items(&bar);
    const auto& expected = expectedMenu();
    // The bar holds the seven headings plus vege. The loop below indexes top by heading, so a
    // wrong count has to end the test first.
    ASSERT_EQ(top.size(), expected.size() + 1);
    for (size_t h = 0; h < expected.size(); ++h) {
        EXPECT_EQ(ui::utf8(top[h]->objectName()), expected[h].name);
        EXPECT_EQ(ui::utf8(top[h]->text()), expected[h].caption);
        EXPECT_EQ(ui::tag(top[h]), 1);
        // Compares the entries below this heading, starting at level 2; submenus are followed from
        // there.
        expectEntries(top[h], expected[h].entries, 2);
    }
    // The last action is an item without a menu, standing on the bar itself, and so it is tagged 1
    // like the headings.
    const QAction* vege = top.back();
    EXPECT_EQ(ui::utf8(vege->objectName()), "vege");
    EXPECT_EQ(ui::utf8(vege->text()), "Vége");
    EXPECT_EQ(vege->menu(), nullptr);
    EXPECT_EQ(ui::tag(vege), 1);
}

TEST(MainMenuEntries, CountsAndUniqueNames) {
    int headings = 0, handlerItems = 0, submenus = 0, separators = 0;
    std::set<std::string> names;
    for (const MainMenuEntry& e : core::MainMenuEntries()) {
        // insert gives false for a name already present. Separators take part too, although the
        // comparison of the built menu skips their names.
        EXPECT_TRUE(names.insert(e.name).second) << "twice: " << e.name;
        switch (e.kind) {
            case MainMenuEntry::Kind::Heading:
                ++headings;
                break;
            case MainMenuEntry::Kind::Submenu:
                ++submenus;
                break;
            case MainMenuEntry::Kind::Separator:
                ++separators;
                break;
            case MainMenuEntry::Kind::Item:
                // Leaves out vege, the one item at level 1, so the total below counts only items
                // inside menus.
                if (e.level > 1) ++handlerItems;
                break;
        }
        // Only items open forms or carry settings.
        if (e.kind != MainMenuEntry::Kind::Item) {
            // EXPECT_STREQ treats a null pointer and "" as different, so these entries must hold
            // an empty text and not null.
            EXPECT_STREQ(e.opens, "") << e.name;
            EXPECT_TRUE(e.modes.empty()) << e.name;
        }
    }
    EXPECT_EQ(headings, 7);
    // By heading, in menu order and with the submenu items included: 11 + 38 + 11 + 12 + 26 + 23 +
    // 26 = 147. An item added to the menu changes this number as well as the tree above.
    EXPECT_EQ(handlerItems, 147);
    // These are Pnztrilistk1 and Leltr1, the two entries with children in the expected tree.
    EXPECT_EQ(submenus, 2);
    // By heading: 1 + 4 + 1 + 0 + 1 + 4 + 3 = 14.
    EXPECT_EQ(separators, 14);
    // The table ends with the entry that has the End handler, just as the built bar ends with
    // vege.
    EXPECT_EQ(core::MainMenuEntries().back().special, SpecialHandler::End);

    ASSERT_NE(core::FindMainMenuEntry("kiskerszamla"), nullptr);
    EXPECT_STREQ(core::FindMainMenuEntry("kiskerszamla")->caption, "Kisker számla ");
    // One character more than a real name finds nothing, so the lookup compares whole names and
    // not their beginnings.
    EXPECT_EQ(core::FindMainMenuEntry("kiskerszamla_"), nullptr);
    // An empty name is no match either; the caller gets null and has to check for it.
    EXPECT_EQ(core::FindMainMenuEntry(""), nullptr);
}

TEST_F(MainMenuTest, ClickRunsOnClickWithTheEntryAndTheItemAsSender) {
    // One item from each depth: kiskerszamla in a menu, Leltradatfelvitel1 in a submenu and vege
    // on the bar. Each has to be connected to the callback.
    for (const char* name : {"kiskerszamla", "Leltradatfelvitel1", "vege"}) {
        auto* action = ui::findControl<QAction>(&bar, name);
        ASSERT_NE(action, nullptr) << name;
        // Emptied for each name, so a size of 1 afterwards means one call for one trigger.
        clicked.clear();
        action->trigger();
        ASSERT_EQ(clicked.size(), 1u) << name;
        // Compared by address, so an equal copy of the entry would not do.
        EXPECT_EQ(clicked[0].first, core::FindMainMenuEntry(name));
        EXPECT_EQ(clicked[0].second, action);
    }
    // Headings and submenus only open their menus.
    clicked.clear();
    // trigger() works on an action that owns a menu too; the empty list shows that no callback is
    // tied to a heading or to a submenu.
    ui::findControl<QAction>(&bar, "Pnzgy1")->trigger();
    ui::findControl<QAction>(&bar, "Leltr1")->trigger();
    EXPECT_TRUE(clicked.empty());
}

TEST(MainMenuEntries, ItemsCarryTheirFormModesInOrder) {
    struct Case {
        const char* name;
        const char* opens;
        const char* rights;
        // Each setting is held as the line that describe() makes of it, so a failed comparison
        // prints readable text.
        std::vector<std::string> modes;
        bool setsCaption;
        // This field and the two after it have defaults, so a row names them only when it differs.
        // As the values go by position, a row with reports must also spell out show and special.
        ShowMode show = ShowMode::NonModal;
        SpecialHandler special = SpecialHandler::None;
        std::vector<std::string> reports = {};
    };
    // The rows are samples that between them cover the four kinds of setting, modal and non-modal
    // forms, items with reports, and an item that opens no form. A line such as
    // "CounterDocTypeCode=" matters because items share forms: after Gyartas has set MG+ in
    // Trkozifm, Raktarkoziatvetel has to clear it.
    const std::vector<Case> cases = {
        {"Szallitonakvisszaru",
         "Tvvisszarufm",
         "vvisszarufm",
         {"DocTypeCode=SBS", "InvoiceReturnDocTypeCode=SBS", "ControlModule=BEVSZLEV",
          "NeedsRequery:changed"},
         true},
        {"Szallitonakvisszaruszamlarol",
         "Tvvisszarufm",
         "vvisszarufm",
         {"DocTypeCode=SBK", "InvoiceReturnDocTypeCode=SBK", "ControlModule=BEVSZLA",
          "NeedsRequery:on"},
         true},
        {"Vevovisszaru",
         "Tvvisszarufm",
         "vvisszarufm",
         {"DocTypeCode=VBN", "InvoiceReturnDocTypeCode=VBV", "ControlModule=VNAGYKER",
          "NeedsRequery:changed"},
         true},
        {"Technikaiszamla",
         "Tvszamlafm",
         "vszamlafm",
         {"DocTypeCode=EBT", "ControlModule=VTECH"},
         false},
        {"vevorendeles",
         "Tvrendfm",
         "vrendfm",
         {"DocTypeCode=EBR", "ReservationDocTypeCode=EBF", "DeliveryNoteDocTypeCode=EBS",
          "ConsignmentDocTypeCode=EBB", "ControlModule=VRENDELES"},
         false},
        {"Bizomnyosiszmlk1",
         "Tbevetfm",
         "bevetfm",
         {"DocTypeCode=BBU", "SecondDocTypeCode=BBN", "ControlModule=BEVSZLA",
          "InvoiceDocTypeCode=", "CurrencyInvoiceDocTypeCode=", "DeliveryNoteMode:off"},
         true},
        {"Raktarkoziatvetel",
         "Trkozifm",
         "rkozifm",
         {"DocTypeCode=MR+", "CounterDocTypeCode=", "ControlModule=", "ShowProductColumn:off"},
         true},
        {"Gyartas",
         "Trkozifm",
         "rkozifm",
         {"DocTypeCode=MG-", "CounterDocTypeCode=MG+", "ControlModule=GYARTAS",
          "ShowProductColumn:on"},
         true},
        {"Idoszakiertekesites",
         "Tbizossz2fm",
         "",
         {"DocTypeCode=EBK", "DocTypeFilter=WHERE VEVOI='I' AND KONYVELNI='I' AND RKESZLET<>0",
          "TitleText:caption", "CustomerCode="},
         false},
        {"kiszallitas",
         "Tbizossz2fm",
         "",
         {"DocTypeCode=", "DocTypeFilter=where KOD='EBS' OR KOD='EBN' OR KOD='EBD'",
          "TitleText:caption", "CustomerCode="},
         false,
         ShowMode::Modal},
        {"nemarubizossz",
         "Tbizossz2fm",
         "",
         {"DocTypeCode=", "DocTypeFilter=where (SZALLITOI=\"I\" AND VEGYES=\"I\" AND FIX=\"N\") ",
          "TitleText:caption", "CustomerCode="},
         false},
        {"Helyesbitszmlavevszllt1",
         "Thelyesbitoinditfm",
         "",
         {"ReturnMode=0", "DocTypeCode="},
         false},
        {"Vezrltblk1", "Tszotarinditfm", "", {"TableKind=V"}, true},
        {"Leltreredmnytvezetseakszletbe1",
         "TLelkiertfm",
         "",
         {"PostMode:on"},
         true,
         ShowMode::Modal,
         SpecialHandler::StocktakingPosting},
        {"Leltreredmnylistajranyomtatsazrsutn1",
         "TLelujrafm",
         "",
         {},
         true},
        {"Szlltfolyszmlalistaj1", "TEgyenleg2FM", "", {"Tag=1"}, true},
        {"minimumkeszlet",
         "Tminkeszletfm",
         "minkeszletfm",
         {},
         true,
         ShowMode::NonModal,
         SpecialHandler::None,
         {"Tqrminkeszlet"}},
        {"AdattadsNTAXrszra1",
         "TNtaxFm",
         "",
         {},
         true,
         ShowMode::NonModal,
         SpecialHandler::None,
         {"Tqr_ntaxugyfel", "Tqr_ntaxlista"}},
        {"Cikkek", "Tcikktorzsfm", "", {}, true, ShowMode::NonModal, SpecialHandler::Articles},
        {"Nvjegy1", "Tnevjegyfm", "", {}, false, ShowMode::Modal, SpecialHandler::About},
        {"Kijelentkezes", "", "", {}, false, ShowMode::NonModal, SpecialHandler::LogInAgain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MainMenuEntry* e = core::FindMainMenuEntry(c.name);
        // Ends the whole test at the first unknown name, so later rows are not checked; the
        // pointer is used right below.
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->opens, c.opens);
        EXPECT_STREQ(e->rightsName, c.rights);
        std::vector<std::string> modes;
        for (const ModeSetting& m : e->modes) modes.push_back(describe(m));
        // Compares the whole list, so a setting that is missing, extra or in another place fails.
        EXPECT_EQ(modes, c.modes);
        // False where the form should keep the caption it has, as Technikaiszamla does on the
        // shared invoice list.
        EXPECT_EQ(e->setsCaption, c.setsCaption);
        EXPECT_EQ(e->show, c.show);
        EXPECT_EQ(e->special, c.special);
        // Copied into strings so that the names are compared by their characters and in order; an
        // entry without reports gives an empty list.
        EXPECT_EQ(std::vector<std::string>(e->reports.begin(), e->reports.end()), c.reports);
    }
}

}  // namespace
