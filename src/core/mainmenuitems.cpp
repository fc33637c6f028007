/*
 * Builds the whole main menu as one table and finds its entries by component name. The small
 * functions heading, submenu, separator, item, subItem and summary each start an Entry with its
 * kind and level, chained calls fill in the optional fields, and the conversion to MainMenuEntry
 * ends the chain. MainMenuEntries has buildEntries run at its first call and then hands out that
 * same list, which FindMainMenuEntry searches too. Nesting is held only by the order of the
 * entries and their levels, so the place of a line decides which heading or submenu it belongs to.
 */
#include <stdexcept>
#include <string>
#include <utility>

#include "core/mainmenu.h"

namespace zerib::core {

namespace {

using Kind = MainMenuEntry::Kind;
using Special = SpecialHandler;

// One entry written as one line: the constructor takes what every item has, the chained
// calls add what only some have.
class Entry {
  public:
    // The arguments fill the first five members of MainMenuEntry in the order they are declared
    // there. Name, caption and opens are all plain character pointers, so reordering those members
    // would swap the texts without an error from the compiler. The members not named here keep
    // their defaults: no rights name, no modes, the form's caption left alone, non-modal, no
    // special handler and no reports. An item without a form gets an empty opens, not a null
    // pointer, so its text can be read without a null test.
    Entry(Kind kind, int level, const char* name, const char* caption, const char* opens = "")
        : e_{kind, level, name, caption, opens} {}

    // Like the other chained calls this one works only on a temporary Entry and hands the same
    // object on, so a chain edits one entry in place. The chained calls each write a field of
    // their own, hence their order in a line does not matter. The name is written out and not
    // derived from opens, because the two do not always agree in letter case: Tvszamlafm goes with
    // vszamlafm, but Tertjelfm goes with ertjelFm.
    Entry&& rights(const char* formName) && {
        e_.rightsName = formName;
        // Inside the method *this is an lvalue even though the method takes only temporaries, so
        // without std::move it would not bind to the returned Entry&&. The reference is good only
        // until the end of the full expression. A chain must therefore be used up at once, as in
        // the list below or in a function that returns an Entry by value, and must not be kept in
        // a reference variable.
        return std::move(*this);
    }
    // Replaces the whole list of mode fields, it does not add to it. A second call in the same
    // chain would drop the settings of the first, which matters for entries made by summary, as
    // that function has already called modes. Values such as "0", "1" and "2" for ReturnMode,
    // CustomerSide or EntryMode are texts here; only setFlag and setTypeChanged make flags.
    Entry&& modes(std::vector<ModeSetting> settings) && {
        // Taken by value and moved on, so the vector made from the braced list at the call is not
        // copied a second time at this point.
        e_.modes = std::move(settings);
        return std::move(*this);
    }
    // Only marks that the opened form takes over the item's caption; the text itself comes from
    // the entry, so it is not given twice. Entries without this call ask for no change of the
    // form's caption, as with vevorendeles and Technikaiszamla. It is also separate from
    // setItemCaption, which puts the clicked item's text into a mode field and leaves the form's
    // caption alone.
    Entry&& caption() && {
        e_.setsCaption = true;
        return std::move(*this);
    }
    // Entries are non-modal unless this is called. It may be set on an entry that names no form in
    // opens, as Korbbilista1 does, where the special handler and the report layout say what is to
    // be shown.
    Entry&& modal() && {
        e_.show = ShowMode::Modal;
        return std::move(*this);
    }
    // An entry holds one handler, so a second call replaces the first. The handler does not
    // exclude the other fields: Cikkek names its form, takes over the caption and carries Articles
    // as well, while gyariszamok has nothing but SerialNumbers. A new handler needs its value in
    // SpecialHandler first, and the main form must know it, because this table only names it.
    Entry&& special(SpecialHandler handler) && {
        e_.special = handler;
        return std::move(*this);
    }
    // Replaces the list of layouts, so an entry with several must give them in one call, as
    // AdattadsNTAXrszra1 does with its two. The vector holds only pointers to the class names. The
    // names must therefore outlive the menu, which string literals do.
    Entry&& reports(std::vector<const char*> layouts) && {
        e_.reports = std::move(layouts);
        return std::move(*this);
    }
    // Lets a finished chain stand in the list of buildEntries where a MainMenuEntry is expected.
    // Were it explicit, each line of the table would need a cast. It moves the vectors of modes
    // and reports out and so leaves the Entry used up; for that reason it accepts only
    // temporaries, and a named Entry would have to be passed through std::move.
    operator MainMenuEntry() && { return std::move(e_); }

  private:
    // The entry being put together. Its texts are pointers to literals and are not owned, while
    // the modes and reports are vectors of its own that the conversion hands over.
    MainMenuEntry e_;
};

// A heading has level 1, and the entries after it belong to it until the next entry of level 1.
// Setting kind and level together here keeps the two in step. The item "vege" at the end of the
// table is the exception: it is an Item on level 1, which no function here makes, so it calls the
// Entry constructor itself.
Entry heading(const char* name, const char* caption) {
    return {Kind::Heading, 1, name, caption};
}
// A submenu stands on level 2 like the items around it, and the entries of level 3 right after it
// are its contents. There is no closing mark; the first entry of a lower level ends it.
// Pnztrilistk1 thus holds the three subItem lines below it, and Pnztrzrs1, which is of level 2
// again, stands beside it under the heading Pnzgy1.
Entry submenu(const char* name, const char* caption) {
    return {Kind::Submenu, 2, name, caption};
}
// Separators are fixed at level 2, so this function can divide the entries under a heading but not
// those inside a submenu. Each still takes a name, for the table is searched by name: N1 to N14
// run on through all the headings, and a new separator needs a name not yet used.
Entry separator(const char* name) {
    return {Kind::Separator, 2, name, "-"};
}
// An item directly under a heading. The form class may be left out, but then the entry needs a
// special handler, since nothing else in it would say what a click does. The lines below keep to
// this: gyariszamok, Korbbilista1, Pnzgyirutrzskarbantartsa1, Kijelentkezes and Sajatjelszo name
// no form and each has its handler.
Entry item(const char* name, const char* caption, const char* opens = "") {
    return {Kind::Item, 2, name, caption, opens};
}
// The same kind as an item of level 2; only the level tells that it lies in a submenu. It must
// therefore follow a submenu line or another subItem. Put behind a plain item, it would be an
// entry of level 3 with no submenu to hold it, and a plain item put between two of them would cut
// the second off from its submenu.
Entry subItem(const char* name, const char* caption, const char* opens = "") {
    return {Kind::Item, 3, name, caption, opens};
}

// The document summary serves several items: each presets its type and limits the types
// offered; the title follows the item, the customer filter starts empty.
Entry summary(const char* name, const char* caption, const char* docType, const char* filter) {
    // The four fields are given at each call, so a summary opened from one item does not keep the
    // type, filter, title or customer of another. An empty docType empties the type, as for
    // Bizonylatosszesto and kiszallitas. The filter carries its own "where". The title is taken
    // from the item when it is clicked, not from the caption argument, and the form's own caption
    // is not asked for. The result is still an Entry, so modal() can follow, but another modes()
    // call would wipe out these settings.
    return item(name, caption, "Tbizossz2fm")
        .modes({setText("DocTypeCode", docType), setText("DocTypeFilter", filter),
                setItemCaption("TitleText"), setText("CustomerCode", "")});
}

// The table is in menu order: seven headings with their entries, then "vege" on the bar. To move
// an item in the menu, move its line; to add one, put it under the right heading with a component
// name that occurs nowhere else. The names are keys, for FindMainMenuEntry and for the MENUK rows,
// so forms like "Trzsadatok1" or "Kszletinfo1" must stay letter for letter as they are. The
// caption can be changed freely as far as the search here goes, but setCaption and setItemCaption
// entries pass the new text on to the form.
std::vector<MainMenuEntry> buildEntries() {
    // One form class serves many entries, and only the modes tell them apart, so empty texts and
    // false flags are written out too. After bevetelszallitorol has set InvoiceDocTypeCode to BBK
    // and DeliveryNoteMode to true, szallitoszamla opens the same Tbevetfm and must empty the one
    // and turn off the other. For setTypeChanged the previous opening counts: if Tvvisszarufm last
    // held SBK, Szallitonakvisszaru changes it to SBS and NeedsRequery is on; clicked again, the
    // type is SBS already and it is off.
    return {
        heading("Trzsadatok1", "Törzs adatok"),
        item("Cikkek", "Cikkek", "Tcikktorzsfm").caption().special(Special::Articles),
        item("Cikklistk1", "Cikk listák", "Tarulistafm")
            .rights("arulistafm")
            .modes({setText("OpenedFrom", "MENU")}),
        item("WEBeslistk1", "WEB-es listák", "TweblistaGFm").caption().special(Special::WebLists),
        item("artorzs", "Árak", "Tartorzsfm").special(Special::Prices),
        item("rvltozsokcsoportos1", "Árváltozások (csoportos)", "Tarfm")
            .special(Special::GroupPriceChanges),
        item("CikkeksrakbeolvassaExcelfjlbl1", "Cikkek és árak beolvasása Excel fájlból",
             "Tarbeofm")
            .caption()
            .special(Special::PriceImport),
        item("Partnerek", "Ügyfelek (vevők, szállítók)", "Tugyfeltorzsfm")
            .special(Special::Partners),
        item("Sztrak1", "Szótárak", "Tszotarinditfm").modes({setText("TableKind", "I")}).caption(),
        separator("N1"),
        item("Felhasznlkjelszavakjogosultsgok1", "Felhasználók, jelszavak, jogosultságok",
             "Tjuzerfm")
            .modal(),
        item("Menpontokjogosultsgai1", "Menüpontok jogosultságai", "Tmenujogfm").caption(),
        item("Vezrltblk1", "Vezérlő táblák", "Tszotarinditfm")
            .modes({setText("TableKind", "V")})
            .caption(),

        heading("Forgalom1", "Forgalom"),
        item("arajanlatkerese", "Árajánlat kérése szállítótól", "Tszrendfm")
            .rights("szrendfm")
            .modes({setText("DocTypeCode", "BBA"), setText("OrderDocTypeCode", "BBR"),
                    setText("ControlModule", "SZREND")})
            .caption(),
        item("szallitomegrendeles", "Szállítói megrendelés", "Tszrendfm")
            .rights("szrendfm")
            .modes({setText("DocTypeCode", "BBR"), setText("ControlModule", "SZREND")})
            .caption(),
        item("bevetelszallitorol", "Szállítói szállítólevelek", "Tbevetfm")
            .rights("bevetfm")
            .modes({setText("DocTypeCode", "BBS"), setText("ControlModule", "BEVSZLEV"),
                    setText("InvoiceDocTypeCode", "BBK"),
                    setText("InvoiceControlModule", "BEVSZLA"),
                    setText("CurrencyInvoiceDocTypeCode", "BBD"),
                    setText("CurrencyInvoiceControlModule", "BEVSZLADEV"),
                    setText("SecondDocTypeCode", ""), setFlag("DeliveryNoteMode", true)})
            .caption(),
        item("szallitoszamla", "Szállítói számlák", "Tbevetfm")
            .rights("bevetfm")
            .modes({setText("DocTypeCode", "BBK"), setText("ControlModule", "BEVSZLA"),
                    setText("InvoiceDocTypeCode", ""), setText("CurrencyInvoiceDocTypeCode", ""),
                    setText("SecondDocTypeCode", ""), setFlag("DeliveryNoteMode", false)})
            .caption(),
        item("szallbelfdev", "Szállítói belföldi devizás számla", "Tbevetfm")
            .rights("bevetfm")
            .modes({setText("DocTypeCode", "BBD"), setText("ControlModule", "BEVSZLADEV"),
                    setText("InvoiceDocTypeCode", ""), setText("CurrencyInvoiceDocTypeCode", ""),
                    setText("SecondDocTypeCode", ""), setFlag("DeliveryNoteMode", false)})
            .caption(),
        item("Bizomanyosiaru", "Bizományosi áru beérkeztetése", "Tbevetfm")
            .rights("bevetfm")
            .modes({setText("DocTypeCode", "BBB"), setText("ControlModule", "BEBIZO"),
                    setText("InvoiceDocTypeCode", "BBU"),
                    setText("InvoiceControlModule", "BEVSZLA"),
                    setText("CurrencyInvoiceDocTypeCode", ""), setText("SecondDocTypeCode", ""),
                    setFlag("DeliveryNoteMode", true)})
            .caption(),
        item("bizovissza", "Bizományosi szállítói visszáru szállítólevél", "Tvvisszarufm")
            .rights("vvisszarufm")
            .modes({setText("DocTypeCode", "SBB"), setText("InvoiceReturnDocTypeCode", "SBB"),
                    setText("ControlModule", "BEBIZO"), setFlag("NeedsRequery", true)})
            .caption(),
        item("Bizomnyosiszmlk1", "Bizományosi számlák", "Tbevetfm")
            .rights("bevetfm")
            .modes({setText("DocTypeCode", "BBU"), setText("SecondDocTypeCode", "BBN"),
                    setText("ControlModule", "BEVSZLA"), setText("InvoiceDocTypeCode", ""),
                    setText("CurrencyInvoiceDocTypeCode", ""), setFlag("DeliveryNoteMode", false)})
            .caption(),
        item("Szallitonakvisszaru", "Szállítói visszáru szállítólevelek", "Tvvisszarufm")
            .rights("vvisszarufm")
            .modes({setText("DocTypeCode", "SBS"), setText("InvoiceReturnDocTypeCode", "SBS"),
                    setText("ControlModule", "BEVSZLEV"), setTypeChanged("NeedsRequery")})
            .caption(),
        item("Szallitonakvisszaruszamlarol", "Szállítói visszáru számlák", "Tvvisszarufm")
            .rights("vvisszarufm")
            .modes({setText("DocTypeCode", "SBK"), setText("InvoiceReturnDocTypeCode", "SBK"),
                    setText("ControlModule", "BEVSZLA"), setFlag("NeedsRequery", true)})
            .caption(),
        item("Szlltivisszrudevizsbelfldiszmlk1", "Szállítói visszáru devizás belföldi számlák",
             "Tvvisszarufm")
            .rights("vvisszarufm")
            .modes({setText("DocTypeCode", "SBD"), setText("InvoiceReturnDocTypeCode", "SBD"),
                    setText("ControlModule", "BEVSZLADEV"), setFlag("NeedsRequery", true)})
            .caption(),
        item("Bizomnyosivisszruszmlk1", "Bizományosi visszáru számlák", "Tvvisszarufm")
            .rights("vvisszarufm")
            .modes({setText("DocTypeCode", "SBU"), setText("InvoiceReturnDocTypeCode", "SBU"),
                    setText("ControlModule", "BEVSZLA"), setFlag("NeedsRequery", true)})
            .caption(),
        separator("N2"),
        item("Arajanlat", "Árajánlat készítése vevőnek", "Tvarajanlfm")
            .rights("varajanlfm")
            .modes({setText("DocTypeCode", "EBA"), setText("OrderDocTypeCode", "EBR"),
                    setText("ControlModule", "VARAJANLAT")})
            .caption(),
        // The order list keeps its own caption: it shows orders, reservations and
        // consignments alike.
        item("vevorendeles", "Vevő megrendelés, foglalás, komissió ", "Tvrendfm")
            .rights("vrendfm")
            .modes({setText("DocTypeCode", "EBR"), setText("ReservationDocTypeCode", "EBF"),
                    setText("DeliveryNoteDocTypeCode", "EBS"),
                    setText("ConsignmentDocTypeCode", "EBB"),
                    setText("ControlModule", "VRENDELES")}),
        item("szallitolevel", "Vevő szállítólevél és visszáru", "Tvszallevfm")
            .rights("vszallevfm")
            .modes({setText("DocTypeCode", "EBS"), setText("ReturnDocTypeCode", "VBS"),
                    setText("ControlModule", "VSZALLITO")})
            .caption(),
        item("esetibizomanyosi", "Eseti bizományosi szerződések és visszáruk", "Tvszallevfm")
            .rights("vszallevfm")
            .modes({setText("DocTypeCode", "EBB"), setText("ReturnDocTypeCode", "VBB"),
                    setText("ControlModule", "ESETI")})
            .caption(),
        item("elolegszamla", "Előleg számla, Díjbekérő", "Tvelolegfm")
            .rights("velolegfm")
            .modes({setText("DocTypeCode", "EBE"), setText("ProformaDocTypeCode", "EBJ"),
                    setText("ReturnDocTypeCode", "VBE"), setText("ControlModule", "VELOLEG"),
                    setText("ProformaControlModule", "DIJBEKER")})
            .caption(),
        item("kiskerszamla", "Kisker számla ", "Tvszamlafm")
            .rights("vszamlafm")
            .modes({setText("DocTypeCode", "EBK"), setText("ControlModule", "VKISKER")})
            .caption(),
        item("kiskernyugta", "Nyugta (Bolti értékesítés,  nem kér ÁFÁS számlát)", "Tvszamlafm")
            .rights("vszamlafm")
            .modes({setText("DocTypeCode", "EBY"), setText("ControlModule", "VNYUGTA")})
            .caption(),
        item("nagykerszamla", "Számla készítése", "Tvszamlafm")
            .rights("vszamlafm")
            .modes({setText("DocTypeCode", "EBN"), setText("ControlModule", "VNAGYKER")})
            .caption(),
        item("devbelf", "Devizás belföldi számla", "Tvszamlafm")
            .rights("vszamlafm")
            .modes({setText("DocTypeCode", "EBD"), setText("ControlModule", "VDEVBELF")})
            .caption(),
        item("ediszamla", "EDI (elektronikus) számla", "Tvszamlafm")
            .rights("vszamlafm")
            .modes({setText("DocTypeCode", "EDI"), setText("ControlModule", "VNAGYKER")})
            .caption(),
        item("Technikaiszamla", "Technikai számla", "Tvszamlafm")
            .rights("vszamlafm")
            .modes({setText("DocTypeCode", "EBT"), setText("ControlModule", "VTECH")}),
        item("kiskervevovisszaru", "Kisker. vevőtől visszáru ", "Tvvisszarufm")
            .rights("vvisszarufm")
            .modes({setText("DocTypeCode", "VBK"), setText("InvoiceReturnDocTypeCode", "VBK"),
                    setText("ControlModule", "VKISKER"), setTypeChanged("NeedsRequery")})
            .caption(),
        item("Boltirtkestsvisszru1", "Nyugta (Bolti értékesítés) visszáru", "Tvvisszarufm")
            .rights("vvisszarufm")
            .modes({setText("DocTypeCode", "VBY"), setText("InvoiceReturnDocTypeCode", "VBY"),
                    setText("ControlModule", "VNYUGTA"), setFlag("NeedsRequery", true)})
            .caption(),
        // Wholesale returns are listed as VBN; a return based on an invoice is made as VBV.
        item("Vevovisszaru", "Nagyker. vevőtől visszáru ", "Tvvisszarufm")
            .rights("vvisszarufm")
            .modes({setText("DocTypeCode", "VBN"), setText("InvoiceReturnDocTypeCode", "VBV"),
                    setText("ControlModule", "VNAGYKER"), setTypeChanged("NeedsRequery")})
            .caption(),
        item("devbelfvissz", "Devizás belföldi visszáru", "Tvvisszarufm")
            .rights("vvisszarufm")
            .modes({setText("DocTypeCode", "VBD"), setText("InvoiceReturnDocTypeCode", "VBD"),
                    setText("ControlModule", "VDEVBELF"), setFlag("NeedsRequery", true)})
            .caption(),
        separator("N3"),
        item("Helyesbitszmlavevszllt1", "Helyesbitő számla (vevő, szállító)", "Thelyesbitoinditfm")
            .modes({setText("ReturnMode", "0"), setText("DocTypeCode", "")}),
        separator("N4"),
        item("egyebnovekedes", "Egyéb készlet növekedés", "Tegyebfm")
            .rights("egyebfm")
            .modes({setText("DocTypeCode", "ME+"), setText("ControlModule", "EGYEB+")})
            .caption(),
        item("egyebcsokkenes", "Egyéb készlet csökkenés", "Tegyebfm")
            .rights("egyebfm")
            .modes({setText("DocTypeCode", "ME-"), setText("ControlModule", "EGYEB-")})
            .caption(),
        item("raktarkozi", "Raktárközi átadás-átvétel", "Trkozifm")
            .rights("rkozifm")
            .modes({setText("DocTypeCode", "MR-"), setText("CounterDocTypeCode", "MR+"),
                    setText("ControlModule", "RKOZI"), setFlag("ShowProductColumn", false)})
            .caption(),
        item("keszletigenyles", "Raktárközi készlet igénylés", "Trkozifm")
            .rights("rkozifm")
            .modes({setText("DocTypeCode", "MRI"), setText("ControlModule", "RKOZIGENY"),
                    setText("CounterDocTypeCode", ""), setFlag("ShowProductColumn", false)})
            .caption(),
        // Receipt lists only: no counter type, no entry-form definition.
        item("Raktarkoziatvetel", "Raktárközi átvételek", "Trkozifm")
            .rights("rkozifm")
            .modes({setText("DocTypeCode", "MR+"), setText("CounterDocTypeCode", ""),
                    setText("ControlModule", ""), setFlag("ShowProductColumn", false)})
            .caption(),
        item("bizomanyba", "Bizományosi áru kihelyezése", "Trkozifm")
            .rights("rkozifm")
            .modes({setText("DocTypeCode", "MB-"), setText("CounterDocTypeCode", "MB+"),
                    setText("ControlModule", "RBIZO"), setFlag("ShowProductColumn", false)})
            .caption(),
        item("Bizomnyosiraktrkzitvtelek1", "Bizományosi áruk átvétele", "Trkozifm")
            .rights("rkozifm")
            .modes({setText("DocTypeCode", "MB+"), setText("CounterDocTypeCode", ""),
                    setText("ControlModule", ""), setFlag("ShowProductColumn", false)})
            .caption(),
        item("Gyartas", "Gyártás, összeszerelés", "Trkozifm")
            .rights("rkozifm")
            .modes({setText("DocTypeCode", "MG-"), setText("CounterDocTypeCode", "MG+"),
                    setText("ControlModule", "GYARTAS"), setFlag("ShowProductColumn", true)})
            .caption(),
        item("Bontas", "Bontás, szétszerelés", "Trkozifm")
            .rights("rkozifm")
            .modes({setText("DocTypeCode", "MS+"), setText("CounterDocTypeCode", "MS-"),
                    setText("ControlModule", "BONTAS"), setFlag("ShowProductColumn", true)})
            .caption(),
        separator("N5"),
        item("kitarbetar", "Raktári műveletek (kitárolás,betárolás)", "Tkitarbetarfm"),

        heading("ImpEx1", "Imp/Ex"),
        item("importszallmegrendeles", "Import szállítói megrendelés", "Tszrendfm")
            .rights("szrendfm")
            .modes({setText("DocTypeCode", "BIR"), setText("ControlModule", "IMPSZREND")})
            .caption(),
        item("importszallitolevel", "Import szállítói szállítólevelek", "Tbevetfm")
            .rights("bevetfm")
            .modes({setText("DocTypeCode", "BIS"), setText("ControlModule", "IMPBEVSZLEV"),
                    setText("InvoiceDocTypeCode", "BIK"),
                    setText("InvoiceControlModule", "IMPBEVSZLA"),
                    setText("CurrencyInvoiceDocTypeCode", ""), setText("SecondDocTypeCode", ""),
                    setFlag("DeliveryNoteMode", true)})
            .caption(),
        item("importszamla", "Import szállítói számlák", "Tbevetfm")
            .rights("bevetfm")
            .modes({setText("DocTypeCode", "BIK"), setText("ControlModule", "IMPBEVSZLA"),
                    setText("InvoiceDocTypeCode", ""), setText("CurrencyInvoiceDocTypeCode", ""),
                    setText("SecondDocTypeCode", ""), setFlag("DeliveryNoteMode", false)})
            .caption(),
        item("importszallitolevelviszszaru", "Import szállítói visszáru szállítólevelek",
             "Tvvisszarufm")
            .rights("vvisszarufm")
            .modes({setText("DocTypeCode", "SIS"), setText("InvoiceReturnDocTypeCode", "SIS"),
                    setText("ControlModule", "IMPBEVSZLEV"), setFlag("NeedsRequery", true)})
            .caption(),
        item("importvisszaru", "Import szállítói visszáru számlák", "Tvvisszarufm")
            .rights("vvisszarufm")
            .modes({setText("DocTypeCode", "SIK"), setText("InvoiceReturnDocTypeCode", "SIK"),
                    setText("ControlModule", "IMPBEVSZLA"), setFlag("NeedsRequery", true)})
            .caption(),
        separator("N6"),
        item("Exportdjbekrellegszmlauninkvli1", "Export díjbekérő, előleg számla unión kívüli",
             "Tvelolegfm")
            .rights("velolegfm")
            .modes({setText("DocTypeCode", "EEE"), setText("ProformaDocTypeCode", "EEJ"),
                    setText("ReturnDocTypeCode", "VEE"), setText("ControlModule", "VELOLEG"),
                    setText("ProformaControlModule", "DIJBEKER")})
            .caption(),
        item("exportszamla", "Export számla unión kívüli", "Tvszamlafm")
            .rights("vszamlafm")
            .modes({setText("DocTypeCode", "EEK"), setText("ControlModule", "EXPORT")})
            .caption(),
        item("exportjovairas", "Export vevőtől visszáru unión kívüli", "Tvszamlafm")
            .rights("vszamlafm")
            .modes({setText("DocTypeCode", "VEK"), setText("ControlModule", "EXPORT")})
            .caption(),
        item("EurpaiUninbellidjbekrellegszmla1", "Európai Unión belüli díjbekérő, előleg számla",
             "Tvelolegfm")
            .rights("velolegfm")
            .modes({setText("DocTypeCode", "EUE"), setText("ProformaDocTypeCode", "EUJ"),
                    setText("ReturnDocTypeCode", "VUE"), setText("ControlModule", "VELOLEG"),
                    setText("ProformaControlModule", "DIJBEKER")})
            .caption(),
        item("Uninbelliexportszmla1", "Európai Unión belüli export számla", "Tvszamlafm")
            .rights("vszamlafm")
            .modes({setText("DocTypeCode", "EUK"), setText("ControlModule", "EXPORT")})
            .caption(),
        item("EurpaiUninbelliexportvisszruszmla1", "Európai Unión belüli export visszáru számla",
             "Tvszamlafm")
            .rights("vszamlafm")
            .modes({setText("DocTypeCode", "VUK"), setText("ControlModule", "EXPORT")})
            .caption(),

        heading("Kszletinfo1", "Készlet info"),
        item("rrselemzs1", "Árréselemzés", "Tarresfm").rights("arresfm").reports({"Tqrarres"}),
        summary("idegenaru", "Beérkezett, nem számlázott cikkek", "BBK",
                "where szallitoi='I' and konyvelni='N' and rkeszlet<>0")
            .modal(),
        item("Eladottrubeszerzsirtke1", "Eladott áru beszerzési értéke", "Telabefm")
            .reports({"Tqrelabe"}),
        item("Forgsisebessg1", "Forgási sebesség", "Tforgsebfm").rights("forgsebfm"),
        item("gyariszamok", "Gyári számok").special(Special::SerialNumbers),
        summary("utonlevoaru", "Kiszállított, nem számlázott cikkek", "EBS",
                "where vevoi='I' and konyvelni='N' and rkeszlet<>0")
            .modal(),
        item("Knyvszerintikszletlistk1", "Könyv szerinti készlet listák", "Tcmerleghavifm"),
        item("minimumkeszlet", "Minimum készlet alatti cikkek", "Tminkeszletfm")
            .rights("minkeszletfm")
            .caption()
            .reports({"Tqrminkeszlet"}),
        item("minoptkesz", "Minimális és optimális készlet elemzések", "Tszrendgen2fm")
            .modes({setText("DocTypeCode", "BBR")}),
        item("Negyedvesrrselemzs1", "Negyedéves árréselemzés", "Tarres4fm"),
        item("Nehezenmozgocikkek", "Nehezen mozgó cikkek", "Tnehezenfm").caption(),
        item("Raktarikeszletlista", "Raktári készlet lista", "Trkeszlistafm")
            .reports({"Tqrrkeszlista"}),

        heading("Forgalominfo1", "Forgalom info"),
        item("FAlistk1", "ÁFA listák", "Tafalistafm").reports({"Tqrafalista"}),
        item("Bizomanyosielszamoltatas", "Bizományosi elszámoltató lista", "Tbizoraktfm")
            .rights("bizoraktfm")
            .caption(),
        item("ertkesitesijelentes", "Bizományosi értékesítési jelentés", "Tertjelfm")
            .rights("ertjelFm")
            .reports({"Tqrertjel"}),
        summary("Bizonylatosszesto", "Bizonylat összesítő", "",
                "WHERE (RKESZLET<>0 OR KKESZLET<>0)"),
        item("bonux", "Bónusz elszámolás", "TBonuszFm").reports({"Tqr_bonusz"}),
        item("FIFOlistk1", "FIFO listák", "Tfifofm"),
        summary("Idoszakibeszerzes", "Időszaki beszerzés", "BBK",
                "WHERE SZALLITOI='I' AND (RKESZLET<>0 OR KKESZLET<>0)"),
        summary("Idoszakiertekesites", "Időszaki értékesítés", "EBK",
                "WHERE VEVOI='I' AND KONYVELNI='I' AND RKESZLET<>0"),
        item("Idszakokraosztottcikkelemesrtkests1", "Időszakokra osztott cikkelemes értékesítés",
             "Tiocertfm")
            .rights("iocertfm"),
        item("Idszakokraosztottvesrtkests1", "Időszakokra osztott éves értékesítés",
             "Teveseladasfm")
            .rights("eveseladasFm"),
        item("Intrastatlista1", "Intrastat lista ", "Tintrastatfm").rights("intrastatfm"),
        item("kielegithetorendelesek", "Kielégíthető vevő megrendelések", "Tmegjott3fm").caption(),
        item("Kiemeltvevkvsrlsai1", "Kiemelt vevők vásárlásai", "Tnagyvevofm")
            .rights("nagyvevofm")
            .reports({"Tqrnagyvevo"}),
        item("kvtdij", "Környezetvédelmi termékdíj kimutatás", "Tkvtdijfm").caption(),
        item("megrendelni", "Meg kellene rendelni a szállítótól", "Tmegrendelnifm"),
        item("Napitevkenysginapl1", "Napi tevékenységi napló", "Tnaplofm").caption(),
        item("Nemvsrlvevk1", "Nem vásárló vevők", "Tnemvevofm"),
        item("Nyomozatiszakasz1", "Nyomozati szakasz", "Tnyomoz_ujfm").caption(),
        item("Prmiumlista1", "Prémium lista", "TPremiumFm").caption().modal(),
        item("Salesreport1", "Sales report", "Tsalesfm"),
        item("tervezes", "Tervezés", "Ttervfm"),
        item("gynkiforgalom1", "Ügynöki forgalom", "TugynokforgTfm").rights("ugynokforgTFm"),
        item("Vevhitelkeretesegyenlege1", "Vevő hitelkerete és egyenlege", "ThitelkeretFm"),
        summary("kiszallitas", "Vevő szállítólevelek és utalásos számlák", "",
                "where KOD='EBS' OR KOD='EBN' OR KOD='EBD'")
            .modal(),
        separator("N7"),
        item("Sajtsszelltslista1", "Saját összeállítású lista", "Tbrindel5fm"),
        // An empty layout whose preview loads saved pages.
        item("Korbbilista1", "Korábbi lista")
            .modal()
            .special(Special::PreviousList)
            .reports({"TQR_NIL"}),

        heading("Pnzgy1", "Pénzügy"),
        item("Pnztrbizonylatfelvitele1", "Pénztárbizonylat felvitele", "Tptfelfm"),
        submenu("Pnztrilistk1", "Pénztári listák"),
        subItem("Pnztriegyenleg1", "Pénztári egyenleg", "TPPegyenlegFM"),
        subItem("Pnztriforgalom1", "Pénztári forgalom", "TpenztarliFm"),
        subItem("Pnztritlagzregyenleg1", "Pénztári átlag záróegyenleg", "TPatlagFm"),
        item("Pnztrzrs1", "Pénztár zárás", "TPzarFm"),
        separator("N8"),
        item("Bankibizonylatrgztse1", "Banki bizonylat rögzítése", "Tbankfelfm"),
        item("Bankilistk1", "Banki listák", "TPBegyenlegFm").modes({setText("BankCode", "")}),
        separator("N9"),
        item("Pnzgyirutrzskarbantartsa1", "Pénzügyi árutörzs karbantartása")
            .special(Special::FinanceArticles),
        item("Penzgyitranzakcoikkontirozasa", "Költség gyűjtő számlák kezelése", "Tktgfixfm"),
        item("egyebszallitoszamla", "Áruforgalomhoz nem kapcsolódó szállító számla felvitele",
             "Tktgszamlafm")
            .modes({setText("CustomerSide", "0")})
            .caption(),
        summary("nemarubizossz", "Áruforgalomhoz nem kapcsolódó bizonylatösszesítő", "",
                "where (SZALLITOI=\"I\" AND VEGYES=\"I\" AND FIX=\"N\") "),
        item("Szmlartkkorrekcija1", "Számla érték korrekciója", "TSzbrkorrfm"),
        separator("N10"),
        // One balance list serves both sides; its Tag tells which, its caption names it.
        item("Vevfolyszmlalistaj1", "Vevő folyószámla lista", "TEgyenleg2FM")
            .modes({setText("Tag", "0")})
            .caption(),
        item("Szlltfolyszmlalistaj1", "Szállító folyószámla lista", "TEgyenleg2FM")
            .modes({setText("Tag", "1")})
            .caption(),
        item("Napiszamlaforgalminaplo", "Napi számla forgalmi napló", "Tszamlanaplofm")
            .reports({"Tqrszamlanaplo"}),
        item("Pnzgyiegyenleg1", "Pénzügyi egyenleg", "TPegyenlegFm"),
        separator("N11"),
        item("Bahajthatatlankvetelslersa1", "Bahajthatatlan követelés leírása", "Tpleirfm")
            .caption(),
        item("Egyenlegkozlolevel", "Egyenlegközlő levél", "TegyenlegkozloFm"),
        item("Fizetesifelszolitas", "Fizetési felszólítás", "TFizfelFm"),
        item("Ksedelmikamatszmts1", "Késedelmi kamat számítás", "TKkamatFm"),
        item("Kompenzci1", "Kompenzáció", "TKompFm").rights("KompFm"),
        item("Kompenzcislevlnyomtatsa1", "Kompenzációs levél nyomtatása", "TkomplevelFm"),
        item("gyflszmlinakskifizetseineksszevezetse1",
             "Ügyfél számláinak és kifizetéseinek összevezetése", "Tszrendezfm")
            .caption(),

        heading("Specilis1", "Speciális"),
        item("Kijelentkezes", "Kijelentkezés / bejelentkezés").special(Special::LogInAgain),
        item("Sajatjelszo", "Saját jelszó megváltoztatása").special(Special::OwnPassword),
        item("Kszletellenrzs1", "Készlet ellenőrzés", "Tkeszgenfm"),
        item("Sorszmokellenrzse1", "Sorszámok ellenőrzése", "Tsorszamellfm").caption(),
        item("Foglaltsberagadtbizonylatokfelszabadtsa1",
             "Foglalt és beragadt bizonylatok felszabadítása", "Tantifoglalfm")
            .caption(),
        item("Egykistakarts1", "Egy kis takarítás", "Ttakaritfm").caption().modal(),
        item("Kikhasznljkaprogramotmost1", "Kik használják a programot most?", "Tjuzermostfm")
            .caption()
            .modal(),
        submenu("Leltr1", "Leltár"),
        subItem("Leltrelksztsresbizonylatoknyomtsa1",
                "Leltár előkészítés (üres bizonylatok nyomtása)", "Tleluresfm")
            .caption()
            .special(Special::StocktakingSheets),
        subItem("Leltradatfelvitel1", "Leltár adatfelvitel", "Tlelfelfm")
            .caption()
            .modes({setText("EntryMode", "1"), setText("WarehouseCode", "")}),
        subItem("Leltrellenrzadatfelvitel1", "Leltár ellenőrző adatfelvitel", "Tlelfelfm")
            .caption()
            .modes({setText("EntryMode", "2"), setText("WarehouseCode", "")}),
        subItem("Leltradatfelvitelellenrzs1", "Leltár adatfelvitel ellenőrzés", "Tlelellfm")
            .caption(),
        subItem("Leltreredmnylista1", "Leltár eredmény lista", "TLelkiertfm")
            .caption()
            .modes({setFlag("PostMode", false)})
            .special(Special::StocktakingResult),
        subItem("Leltreredmnytvezetseakszletbe1", "Leltár eredmény átvezetése a készletbe",
                "TLelkiertfm")
            .caption()
            .modes({setFlag("PostMode", true)})
            .modal()
            .special(Special::StocktakingPosting),
        subItem("Leltreredmnylistajranyomtatsazrsutn1",
                "Leltár eredmény lista újra nyomtatása zárás után", "TLelujrafm")
            .caption(),
        item("veszrs1", "Éves zárás", "Tevzarasfm").modal(),
        separator("N12"),
        item("Adatokkldse1", "Adatok küldése", "Tadatkuldesfm").caption(),
        item("Adatokfogadsa1", "Adatok fogadása", "TTorzsimportFm"),
        item("AdattadsNTAXrszra1", "Adatátadás könyvelés részére", "TNtaxFm")
            .caption()
            .reports({"Tqr_ntaxugyfel", "Tqr_ntaxlista"}),
        item("adatbernek", "Adatátadás bérszámfejtésnek", "Tberatadfm").caption(),
        item("gdbupload", "Adatbázis mentése tárhelyre", "Tftpkuldfm")
            .special(Special::DatabaseUpload),
        separator("N13"),
        item("Adhatsgiellenrzsiadatszolgltats1", "Adóhatósági ellenőrzési adatszolgáltatás",
             "Tnavinfofm")
            .caption()
            .special(Special::AuditExport),
        item("NAVonlinebekldttszmlk1", "NAV online beküldött számlák", "Tnavonlinefm")
            .caption()
            .special(Special::OnlineInvoices),
        separator("N14"),
        item("Nvjegy1", "Névjegy", "Tnevjegyfm").modal().special(Special::About),
        item("Programfrisstseazinternetrl1", "Program frissítése az internetről", "TFTPprocfm")
            .special(Special::ProgramUpdate),
        item("Kltsghelyszerintielszmols1", "Költséghely szerinti elszámolás", "Ttagifm"),
        item("telefonia", "Telefónia", "Ttelefoniafm"),

        Entry(Kind::Item, 1, "vege", "Vége").special(Special::End),
    };
}

}  // namespace

// The reference is to one constant list that lives until the program ends. Callers may keep it, or
// pointers to its entries, without copying; nothing can add or remove entries later, so these
// pointers do not go stale.
const std::vector<MainMenuEntry>& MainMenuEntries() {
    // Built at the first call and not at program start, so code that runs during the set-up of
    // other global objects can ask for the menu too. The language makes this first run happen once
    // even when several threads arrive together. If buildEntries throws, for example for lack of
    // memory, the list counts as not built and the next call tries again.
    static const std::vector<MainMenuEntry> entries = buildEntries();
    return entries;
}

// Compares the names in table order, letter case included: "Cikkek" finds the articles item,
// "cikkek" finds nothing. Headings, submenus and separators are found as well as items, so a
// caller that wants to open something must look at the kind. Should a name stand twice in the
// table, the first entry is returned and the second can never be reached by name.
const MainMenuEntry* FindMainMenuEntry(std::string_view name) {
    // The loop variable must stay a reference. With a copy, the address returned would be that of
    // a local object that is gone when the function ends, instead of the entry in the lasting
    // list.
    for (const MainMenuEntry& entry : MainMenuEntries())
        if (name == entry.name) return &entry;
    // Reached for an unknown name, and for an empty one too, as no entry has an empty name. The
    // caller must test for the null pointer before using the result.
    return nullptr;
}

}  // namespace zerib::core
