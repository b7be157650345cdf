/*
 * Starts a Firebird transaction in the constructor and ends it by commit or rollback. A null
 * handle_ means there is nothing left to end, so commit() then returns at once. The destructor
 * goes through rollback(), so work left uncommitted is undone even when an exception unwinds the
 * owner.
 */
#include "engine/Transaction.h"
#include "engine/FirebirdStatus.h"
#include "shell/Error.h"

namespace vantreo {

using Firebird::FbException;
using Firebird::IXpbBuilder;

Transaction::Transaction(Firebird::IAttachment* attachment, Isolation isolation, Access access)
{
    fb::Status status;
    IXpbBuilder* tpb = nullptr;
    try {
        tpb = fb::Master()->getUtilInterface()->getXpbBuilder(status.get(), IXpbBuilder::TPB, nullptr, 0);
        if (isolation == Isolation::ReadCommitted) {
            tpb->insertTag(status.get(), isc_tpb_read_committed);
            // With the record-version option a reader gets the last committed version of a row
            // that another transaction is changing, instead of waiting for that transaction.
            tpb->insertTag(status.get(), isc_tpb_rec_version);
        } else {
            tpb->insertTag(status.get(), isc_tpb_concurrency);
        }
        tpb->insertTag(status.get(), access == Access::ReadOnly ? isc_tpb_read : isc_tpb_write);
        tpb->insertTag(status.get(), isc_tpb_wait);
        // The timeout bounds the wait option set just before it; waiting alone has no limit.
        tpb->insertInt(status.get(), isc_tpb_lock_timeout, kLockTimeoutSeconds);
        handle_ = attachment->startTransaction(status.get(), tpb->getBufferLength(status.get()),
                                               tpb->getBuffer(status.get()));
        tpb->dispose();
    } catch (const FbException& failure) {
        // Still null when getting the builder is what failed.
        if (tpb)
            tpb->dispose();
        throw Error("Cannot start a transaction: " + fb::ErrorText(failure));
    }
}

Transaction::~Transaction()
{
    rollback();
}

void Transaction::commit()
{
    if (!handle_)
        return;
    fb::Status status;
    try {
        handle_->commit(status.get());
        handle_ = nullptr; // a successful commit releases the interface
    } catch (const FbException& failure) {
        const QString text = fb::ErrorText(failure);
        // The failed commit skipped the reset of handle_, so the rollback still has a transaction
        // to end.
        rollback();
        throw Error("Cannot commit: " + text);
    }
}

void Transaction::rollback() noexcept
{
    // When the connection is gone, the server rolls back on its own.
    fb::EndElseRelease(handle_, [](auto* transaction, auto* status) { transaction->rollback(status); });
}

} // namespace vantreo
