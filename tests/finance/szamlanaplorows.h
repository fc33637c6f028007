#pragma once
// The invoice journal's documents: the stored history's quarter, and two documents stored on its
// copy for what the quarter lacks: a supplier invoice whose number (the supplier's) was typed in
// lower case, and an invoice of a Győr workstation paid by card. The journal lists by the date a
// document was recorded, which the storno, the return, the credit note and these two take from
// the day they are made, so the journal's period is the history's whole year.
//
// The customer side over the year, gross forints less advances (ELOLEG), in the journal's order
// of type and number, worked out by hand from the documents' lines:
//   EBD euroInvoice      127 EUR at 400                    50 800
//   EBN site02           1 x 2 000, Győr, card              2 540 (its number has the G)
//   EBN janAlfa          5 x 3 900 + 20 x 750 net          43 815
//   EBN janBeta          4 x 5 000 + 2 x 3 000 at 5 %      31 700
//   EBN janCash          1 x 5 000, paid cash               6 350
//   EBN febAlfa          version 2: 2 x 24 700             62 738 (version 1, 31 369, retired)
//   EBN febBeta          cancelled                          9 525
//   EBN febBetaStorno    its storno                        -9 525
//   EBN febInvoiced      8 x 750                            7 620
//   EBN marKovacs        3 x 3 000 at 5 % + 2 000          11 990
//   EBN creditNote       one B002 of janBeta back          -6 350
//   VBN customerReturn   2 A001 of janAlfa                 -9 906
//                                                 total   201 297
// The supplier side: the receipts 44 450, 25 400 and 96 520, the supplier invoice a-006
// 10 160, the supplier return -5 080; 171 450.

#include <string>

#include "core/bizonylatszam.h"
#include "storedhistory.h"

namespace zerib::test {

class JournalDocuments : public StoredHistoryTest {
  protected:
    JournalDocuments() {
        StoredDocuments docs(td);
        docs.store({.type = "BBK",
                    .customer = "S000001",
                    .date = day("03.18"),
                    .columns = {{"SZAMLASZAM", "a-006"}}},
                   {{"A001", 1, 8000}});
        // A workstation of the Győr site. Each site counts its own documents, so the company
        // first puts the site's letter into its numbers, else Győr's first invoice would take
        // the number of the centre's first one.
        core::SaveDocNumberMask(td, "yytbn3");
        td.SiteCode = "02";
        td.q_sz_thely.Locate("KOD", std::string("02"));
        site02 = docs.store({.customer = "V000002", .date = day("03.16"), .payMode = "3"},
                            {{"A001", 1, 2000}});
    }
    std::string site02;
};

}  // namespace zerib::test
