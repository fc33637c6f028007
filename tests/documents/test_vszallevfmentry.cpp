#include <gtest/gtest.h>

#include <QAction>

#include <string>
#include <vector>

#include "basedocfixture.h"
#include "core/stockservices.h"
#include "core/ui/formcatalog.h"
#include "documents/ui/bizfelfm.h"
#include "documents/ui/vszallevfm.h"
#include "platform/ui/dbgrid.h"

using namespace zerib;
using namespace zerib::documents;

namespace {

// Notes made into an invoice through the entry form itself: what it is told at opening, what
// it stores, and what becomes of the notes and their returns, read back from Firebird.
class DeliveryNoteInvoiceTest : public test::BaseDocFixture {
  protected:
    DeliveryNoteInvoiceTest() {
        core::RegisterFormClass<Tvszallevfm>("Tvszallevfm");
        exec("update UGYFEL set GYUJTOSZLA = 'I' where KOD = 'V000001'");
        header("EBS", "SZ1");
        line("EBS", "SZ1", 1, 10, "A001", 5, 3900);
        header("EBS", "SZ2");
        line("EBS", "SZ2", 1, 10, "B001", 3, 750);
        exec("update FORGFEJ set KOMMENT = 'első szállítás' where BIZONYLAT = 'SZ1'");
        header("VBS", "VR1", 1, "I", "ALAPBIZSZ", "'SZ1'");
        line("VBS", "VR1", 1, 10, "A001", 2, 3900);
    }

    Tvszallevfm& list() {
        auto& form = dynamic_cast<Tvszallevfm&>(core::FormOfClass(td, "Tvszallevfm"));
        form.DocTypeCode = "EBS";
        form.ReturnDocTypeCode = "VBS";
        form.ControlModule = "VSZALLITO";
        form.showNonModal();
        return form;
    }
    // The marked notes made an invoice ("Nagykerszamla") in the entry form, stored there (left
    // when the store refused it); the header's comment as the entry showed it. Whether the entry
    // opened.
    bool invoiceInEntry(Tvszallevfm& form, std::string* comment = nullptr) {
        bool shown = false;
        test::whenModalShown<Tbizfelfm>([&](Tbizfelfm* entry) {
            shown = true;
            if (comment) *comment = entry->q_forgfej.FieldByName("KOMMENT").AsString();
            store(*entry);
            if (!entry->isVisible()) return;
            entry->q_forgsor.Close();
            entry->close();
        });
        form.DocumentFromSelected(form.findChild<QAction*>("Nagykerszamla"));
        return shown;
    }
};

}  // namespace

TEST_F(DeliveryNoteInvoiceTest, ACollectiveInvoiceLeavesOutTheNotesCommentsAndClosesThemAll) {
    struct Case {
        const char* name;
        Lines marked;
        bool commentTaken;
        Lines invoiced;  // the invoice's lines: article and quantity
        Lines notes;     // "number AKTIV SZAMLASZAM|SORS", # the invoice number
    };
    const Case cases[] = {
        {"one note", {"SZ1"}, true, {"A001 3"}, {"SZ1 N #|-> EBN #", "SZ2 I |"}},
        {"collective",
         {"SZ1", "SZ2"},
         false,
         {"A001 3", "B001 3"},
         {"SZ1 N #|-> EBN #", "SZ2 N #|-> EBN #"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"FORGSOR", "FORGVEG", "FORGFEJ"})
            exec(std::string("delete from ") + table + " where TIPUS = 'EBN'");
        exec("update FORGFEJ set AKTIV = 'I', SZAMLASZAM = null, SORS = null, FOGLALT = null");
        exec("update FORGSOR set AKTIV = 'I' where TIPUS <> 'EBN'");
        Tvszallevfm& form = list();
        form.Refresh();
        form.HeaderGrid().clearSelectedRows();
        for (const std::string& n : c.marked) {
            ASSERT_TRUE(form.Headers().Locate("BIZONYLAT", n, {}));
            form.HeaderGrid().setCurrentRowSelected(true);
        }
        // Collective: yes (asked only for two notes); store: yes; print: no.
        answers = c.marked.size() > 1 ? std::vector<int>{0, 0, 1} : std::vector<int>{0, 1};
        std::string comment;
        ASSERT_TRUE(invoiceInEntry(form, &comment));
        const std::string number = entryForm().CreatedDocNumber;
        ASSERT_NE(number, "-") << told();
        EXPECT_EQ(comment.find("első szállítás") != std::string::npos, c.commentTaken) << comment;
        EXPECT_NE(comment.find("Alapbizonylat: (EBS)"), std::string::npos) << comment;
        EXPECT_EQ(column("select ARUKOD || ' ' || cast(MENNYISEG as integer) from FORGSOR where "
                         "TIPUS = 'EBN' and BIZONYLAT = '" +
                         number + "' and AKTIV = 'I' order by ARUKOD"),
                  c.invoiced);
        Lines notes;
        for (std::string row : c.notes) {
            for (std::size_t at; (at = row.find('#')) != std::string::npos;)
                row.replace(at, 1, number);
            notes.push_back(row);
        }
        EXPECT_EQ(column("select BIZONYLAT || ' ' || AKTIV || ' ' || coalesce(SZAMLASZAM, '') || "
                         "'|' || coalesce(SORS, '') from FORGFEJ where TIPUS = 'EBS' order by 1"),
                  notes);
        // The return against the first note leaves with it.
        EXPECT_EQ(column("select AKTIV || ' ' || SZAMLASZAM || '|' || SORS from FORGFEJ where "
                         "TIPUS = 'VBS'"),
                  Lines{"N " + number + "|-> EBN " + number});
        EXPECT_FALSE(entryForm().CollectiveInvoice);
        form.close();
    }
}

// The notes close with the invoice in its store's transaction: when closing them fails (here
// on the note's return), nothing of the invoice is stored and the notes stay listed, to be
// invoiced once; stored apart, the invoice stood while its notes could be invoiced again.
TEST_F(DeliveryNoteInvoiceTest, AFailedClosingOfTheNotesStoresNoInvoice) {
    ddl("create exception E_NOTE_TEST 'return locked'");
    ddl("create trigger T_NOTE_TEST for FORGFEJ before update as begin if (new.TIPUS = 'VBS' "
        "and new.SORS starting with '->') then exception E_NOTE_TEST; end");
    Tvszallevfm& form = list();
    form.HeaderGrid().clearSelectedRows();
    ASSERT_TRUE(form.Headers().Locate("BIZONYLAT", std::string("SZ1"), {}));
    answers = {0, 1};
    ASSERT_TRUE(invoiceInEntry(form));
    EXPECT_EQ(entryForm().CreatedDocNumber, "-") << told();
    EXPECT_EQ(column("select count(*) from FORGFEJ where TIPUS = 'EBN'"), Lines{"0"});
    EXPECT_EQ(column("select BIZONYLAT || ' ' || AKTIV || ' ' || coalesce(SZAMLASZAM, '') || '|' "
                     "|| coalesce(SORS, '') from FORGFEJ where TIPUS in ('EBS', 'VBS') order by 1"),
              (Lines{"SZ1 I |", "SZ2 I |", "VR1 I |"}));
    form.close();
}
