// One field of a recordset's current row: reading it in the forms callers need and assigning it.
#include "platform/LvError.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetData.h"

namespace lv {

QString Field::Name() const
{
    return data_->fieldName(index_);
}

QVariant Field::Value() const
{
    return data_->value(index_);
}

bool Field::IsNull() const
{
    return data_->value(index_).isNull();
}

QString Field::Text() const
{
    return dao::textForm(data_->value(index_), data_->fieldType(index_));
}

// Three sources are tried in turn: the stored date, a value that already is a DateTime, and text
// that parses as one. A value that fits none of them ends in TypeMismatch.
DateTime Field::DateValue() const
{
    if (const auto t = data_->storedDate(index_))
        return *t;
    const QVariant v = data_->value(index_);
    if (v.metaType() == QMetaType::fromType<DateTime>())
        return v.value<DateTime>();
    if (v.typeId() == QMetaType::QString) {
        // simplified() trims the ends and folds inner runs of blanks into one, so "2024/1/5
        // 3:04:05" reaches the parser with a single blank.
        if (const auto t = DateTime::parseDbText(v.toString().simplified()))
            return *t;
    }
    throw LvError(TypeMismatch, QStringLiteral("field %1 holds no date").arg(data_->fieldName(index_)));
}

void Field::setValue(const QVariant& value)
{
    data_->assign(index_, value);
}

} // namespace lv
