#pragma once
// The floor of the database benchmarks: an attachment through the bare client API, set up and
// torn down the same way for every benchmark that compares the layer against it.

#include <firebird/Interface.h>
#include <ibase.h>

#include <initializer_list>
#include <string>

#include "platform/db/embedded.h"

struct BareClient {
    // Attaches as SYSDBA speaking UTF-8 (with the password a server asks for); tpbTags make
    // the transaction parameters (a lock time-out of 10 seconds is added when isc_tpb_wait is
    // among them).
    BareClient(const std::string& database, std::initializer_list<unsigned char> tpbTags,
               const std::string& password = {})
        : master((zerib::db::prepareEmbeddedEnvironment(), Firebird::fb_get_master_interface())),
          st(master->getStatus()),
          util(master->getUtilInterface()) {
        dpb = util->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
        if (!password.empty()) dpb->insertString(&st, isc_dpb_password, password.c_str());
        dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
        prov = master->getDispatcher();
        att = prov->attachDatabase(&st, database.c_str(), dpb->getBufferLength(&st),
                                   dpb->getBuffer(&st));
        tpb = util->getXpbBuilder(&st, Firebird::IXpbBuilder::TPB, nullptr, 0);
        for (unsigned char tag : tpbTags) {
            tpb->insertTag(&st, tag);
            if (tag == isc_tpb_wait) tpb->insertInt(&st, isc_tpb_lock_timeout, 10);
        }
    }
    ~BareClient() {
        att->detach(&st);
        prov->release();
        tpb->dispose();
        dpb->dispose();
        st.dispose();
    }
    BareClient(const BareClient&) = delete;
    BareClient& operator=(const BareClient&) = delete;

    Firebird::ITransaction* start() {
        return att->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
    }
    // Prepares in dialect 1 inside a transaction of its own.
    Firebird::IStatement* prepare(const char* sql, unsigned flags = 0) {
        Firebird::ITransaction* tra = start();
        Firebird::IStatement* stmt = att->prepare(&st, tra, 0, sql, 1, flags);
        tra->commit(&st);
        return stmt;
    }

    Firebird::IMaster* master;
    Firebird::ThrowStatusWrapper st;
    Firebird::IUtil* util;
    Firebird::IXpbBuilder* dpb = nullptr;
    Firebird::IProvider* prov = nullptr;
    Firebird::IAttachment* att = nullptr;
    Firebird::IXpbBuilder* tpb = nullptr;
};
