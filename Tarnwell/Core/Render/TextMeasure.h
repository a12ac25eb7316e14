#pragma once

#include "Tarnwell/Core/Base/WString.h"

namespace render {

// Something that knows how wide a line of text is drawn (a bitmap font), in virtual screen units.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual float MeasureTextWidth(base::WStringView text) const = 0;
};

}  // namespace render
