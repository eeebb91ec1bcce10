// The check box and radio button whose box fits their size.
#include "controls/FittedIndicator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <algorithm>

namespace lv {

namespace {

// The application's style, with the box of a check box or radio button no larger than the control.
class FittedIndicatorStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        const int size = QProxyStyle::pixelMetric(metric, option, widget);
        if (!widget)
            return size;
        switch (metric) {
        case PM_IndicatorWidth:
        case PM_ExclusiveIndicatorWidth:
            return std::min(size, widget->width());
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorHeight:
            return std::min(size, widget->height());
        default:
            return size;
        }
    }
};

} // namespace

void fitIndicatorToSize(QAbstractButton& button)
{
    // One style for every such control, living as long as the application.
    static QPointer<FittedIndicatorStyle> style;
    if (!style) {
        style = new FittedIndicatorStyle;
        style->setParent(qApp);
    }
    button.setStyle(style);
}

} // namespace lv
