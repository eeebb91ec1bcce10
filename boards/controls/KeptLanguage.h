// The copy of the language texts that a display control keeps from its last `InitLanguage` (its
// `MyLanguage`). Asking for a text before any was kept fails with error 9, as the empty array did.
#pragma once

#include "shared/LanguageTexts.h"
#include "platform/LvError.h"

#include <optional>

namespace lv {

class KeptLanguage {
public:
    void keep(const LangTextArray& texts) { texts_ = texts; }
    bool isKept() const { return texts_.has_value(); }

    const QString& text(int number) const
    {
        if (!texts_ || number < 0 || number >= int(texts_->size()))
            throw LvError(SubscriptOutOfRange, QStringLiteral("language text %1").arg(number));
        return (*texts_)[size_t(number)];
    }
    // The whole array; fails with error 9 before any was kept.
    const LangTextArray& all() const
    {
        if (!texts_)
            throw LvError(SubscriptOutOfRange, QStringLiteral("no language texts kept"));
        return *texts_;
    }

private:
    std::optional<LangTextArray> texts_;
};

} // namespace lv
