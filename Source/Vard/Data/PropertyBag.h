#pragma once

#include <map>
#include <string>

namespace tinyxml2 {
class XMLElement;
}

// Named values of an upgrade step: every child element with a "name" and a "value" attribute, kept as a
// decimal number and as text. A name that is not in the bag reads as 0 (and as empty text).
class PropertyBag {
public:
    void Read(const tinyxml2::XMLElement& parent);
    void Set(const std::string& name, const std::string& value);

    float Get(const std::string& name) const;
    std::string GetText(const std::string& name) const;
    bool Has(const std::string& name) const { return mNumbers.count(name) != 0; }
    const std::map<std::string, float>& Numbers() const { return mNumbers; }

private:
    std::map<std::string, float> mNumbers;
    std::map<std::string, std::string> mTexts;
};
