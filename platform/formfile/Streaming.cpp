#include "formfile/Streaming.h"

#include "formfile/ComponentReader.h"
#include "formfile/ComponentWriter.h"
#include "rtl/SysUtils.h"

#include <algorithm>

namespace {

// ---- Integer constants ----------------------------------------------------------------

struct TIntegerConsts {
    PTypeInfo Type;
    TIdentToInt IdentToInt;
    TIntToIdent IntToIdent;
};

std::vector<TIntegerConsts>& IntegerConstsList()
{
    static std::vector<TIntegerConsts> list;
    return list;
}

const TIntegerConsts* FindIntegerConsts(PTypeInfo type)
{
    for (const TIntegerConsts& c : IntegerConstsList())
        if (c.Type == type) return &c;
    return nullptr;
}

}  // namespace

// ---- Public operations ----------------------------------------------------------------

void RegisterIntegerConsts(PTypeInfo type, TIdentToInt identToInt, TIntToIdent intToIdent)
{
    auto& list = IntegerConstsList();
    std::erase_if(list, [&](const TIntegerConsts& c) { return c.Type == type; });
    list.push_back({type, identToInt, intToIdent});
}

bool IdentToIntegerConst(PTypeInfo type, StringView ident, int& value)
{
    const TIntegerConsts* consts = FindIntegerConsts(type);
    return consts && consts->IdentToInt(ident, value);
}

bool IntegerConstToIdent(PTypeInfo type, int value, String& ident)
{
    const TIntegerConsts* consts = FindIntegerConsts(type);
    return consts && consts->IntToIdent(value, ident);
}

void ReadComponentResource(TComponent* Root, std::string_view text)
{
    TFormFile file = TFormFile::Parse(text);
    TFormObject& node = file.Root;
    bool fits = false;
    for (TClass c = Root->ClassType(); c != nullptr && !fits; c = c->ClassParent()) fits = SameText(c->ClassName(), node.ClassName());
    if (!fits)
        throw EReadError(file.PlaceText(node.Line) + u"a form resource of " + node.ClassName() + u" can't be read into a " +
                         Root->ClassName());
    // A second form of the same class under one owner gets a name of its own, Name_1 …
    String name = node.Name();
    TComponent* owner = Root->Owner();
    for (int n = 1; owner && !name.empty() && owner->FindComponent(name) && owner->FindComponent(name) != Root; ++n)
        name = node.Name() + u"_" + IntToStr(n);
    try {
        Root->SetName(name);
    } catch (const Exception& e) {
        throw EReadError(file.PlaceText(node.Line) + e.Message());
    }
    TStrictReadPolicy policy;
    ReadComponents(Root, node, policy);
}

std::string WriteComponentResource(TComponent* Root)
{
    std::vector<TComponent*> owned;
    for (int i = 0; i < Root->ComponentCount(); ++i) owned.push_back(Root->Components(i));
    TBuilt built;
    std::unique_ptr<TFormObject> node = BuildObject(Root, Root, owned, built);
    return FormObjectText(*node, 0, "\r\n") + "\r\n";
}
