/*
 * Stores each named property twice, as a float from sheet::ToFloat and as its raw text, filled
 * from XML children or by Set.
 */
#include "Vard/Data/PropertyBag.h"

#include <tinyxml2.h>

#include "Vard/Data/SheetTokenizer.h"

void PropertyBag::Read(const tinyxml2::XMLElement& parent) {
    for (const tinyxml2::XMLElement* e = parent.FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* name = e->Attribute("name");
        const char* value = e->Attribute("value");
        if (!name || !value)
            continue;
        Set(name, value);
    }
}

void PropertyBag::Set(const std::string& name, const std::string& value) {
    // A later Set of the same name overwrites both maps; text that is not a finite number stores 0
    // as its number.
    mNumbers[name] = sheet::ToFloat(value);
    mTexts[name] = value;
}

float PropertyBag::Get(const std::string& name) const {
    auto it = mNumbers.find(name);
    return it == mNumbers.end() ? 0.0f : it->second;
}

std::string PropertyBag::GetText(const std::string& name) const {
    auto it = mTexts.find(name);
    return it == mTexts.end() ? std::string() : it->second;
}
