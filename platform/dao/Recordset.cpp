// The DAO-shaped face of a recordset; the work is done by RecordsetData.
#include "platform/dao/Recordset.h"

#include "platform/LvError.h"
#include "platform/dao/RecordsetData.h"

namespace lv {

// Forwards the calls to the owned RecordsetData once open() has checked that there is one and that
// it is still open, so a default-constructed, moved-from or closed recordset fails with
// ObjectClosed. isOpen() and Close() bypass that check and accept every state. The special members
// are defaulted here because the header only forward-declares RecordsetData, and unique_ptr needs
// the complete type to destroy it.
Recordset::Recordset() = default;
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;

Recordset::Recordset(std::unique_ptr<dao::RecordsetData> data) : data_(std::move(data)) {}

dao::RecordsetData& Recordset::open() const
{
    if (!data_)
        throw LvError(ObjectClosed, QStringLiteral("recordset is closed"));
    data_->requireOpen();
    return *data_;
}

bool Recordset::isOpen() const
{
    return data_ && !data_->isClosed();
}

bool Recordset::Eof() const
{
    return open().atEnd();
}

bool Recordset::Bof() const
{
    // After a scan to the end atEnd() holds too, but the rows counted keep this false. Deleting
    // the only row turns it true after the next MoveNext.
    const auto& d = open();
    return d.atEnd() && d.liveRowCount() == 0;
}

int Recordset::RecordCount() const
{
    return open().liveRowCount();
}

void Recordset::MoveFirst()
{
    open().moveFirst();
}

void Recordset::MoveNext()
{
    open().moveNext();
}

void Recordset::MoveLast()
{
    open().moveLast();
}

int Recordset::FieldCount() const
{
    return open().fieldCount();
}

Field Recordset::Fields(int index)
{
    open().checkField(index);
    return Field(data_.get(), index);
}

Field Recordset::Fields(const QString& name)
{
    return Field(data_.get(), open().fieldIndex(name));
}

void Recordset::AddNew()
{
    open().addNew();
}

void Recordset::Edit()
{
    open().edit();
}

void Recordset::Update()
{
    open().update();
}

void Recordset::CancelUpdate()
{
    open().cancelUpdate();
}

void Recordset::Delete()
{
    open().deleteCurrent();
}

void Recordset::FindFirst(const QString& criteria)
{
    open().find(criteria, true);
}

void Recordset::FindNext(const QString& criteria)
{
    open().find(criteria, false);
}

bool Recordset::NoMatch() const
{
    return open().noMatch();
}

void Recordset::Close()
{
    // The object itself stays allocated, so Fields created earlier still hold a valid pointer.
    if (data_)
        data_->close();
}

} // namespace lv
