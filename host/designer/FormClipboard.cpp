#include "designer/FormClipboard.h"

#include "formfile/FormFile.h"
#include "rtl/SysUtils.h"

#include <functional>
#include <map>

namespace {

// Any number of objects read as the children of a root made for the purpose.
TFormFile ParseObjects(const std::string& text)
{
    try {
        return TFormFile::Parse("object Clipboard: TForm\n" + text + "\nend\n");
    } catch (const EReadError&) {
        throw EReadError(u"The clipboard holds no components");
    }
}

// Drops every byte of layout kept from reading, so that the object is written in the
// canonical layout wherever it goes, with the line breaks and indentation of its place.
void ForgetLayout(std::vector<TFormProperty>& properties)
{
    for (TFormProperty& prop : properties) {
        prop.DropLayout();
        prop.Value.Detach();
    }
}

void ForgetLayout(TFormObject& object)
{
    object.DropLayout();
    ForgetLayout(object.Properties());
    for (auto& child : object.Children) ForgetLayout(*child);
}

TFormObject* FindObject(const TFormObject& object, StringView name)
{
    for (const auto& child : object.Children) {
        if (SameText(child->Name(), name)) return child.get();
        if (TFormObject* found = FindObject(*child, name)) return found;
    }
    return nullptr;
}

void CollectNames(const TFormObject& object, std::vector<String>& names)
{
    names.push_back(UpperCase(object.Name()));
    for (const auto& child : object.Children) CollectNames(*child, names);
}

bool Taken(const std::vector<String>& names, StringView name)
{
    String upper = UpperCase(name);
    for (const String& n : names)
        if (n == upper) return true;
    return false;
}

// The first name of Name's stem (Name without its trailing digits) that is not taken.
String FreeName(const String& name, const std::vector<String>& taken)
{
    size_t stem = name.size();
    while (stem > 0 && name[stem - 1] >= u'0' && name[stem - 1] <= u'9') --stem;
    String base = name.substr(0, stem);
    if (base.empty()) base = u"Component";
    for (int n = 1;; ++n) {
        String candidate = base + IntToStr(n);
        if (!Taken(taken, candidate)) return candidate;
    }
}

// Left and Top of Object, when it has both as numbers.
bool PositionOf(const TFormObject& object, int64_t& left, int64_t& top)
{
    const TFormProperty* l = object.FindProperty(u"Left");
    const TFormProperty* t = object.FindProperty(u"Top");
    if (!l || !t || l->Value.Kind != TFormValueKind::vaInteger || t->Value.Kind != TFormValueKind::vaInteger) return false;
    left = l->Value.Integer();
    top = t->Value.Integer();
    return true;
}

// Moves Copy aside when it would hide Original, one of Parent's children.
void OffsetFromOriginal(TFormObject& copy, const TFormObject* original)
{
    constexpr int Offset = 8;
    int64_t left, top, originalLeft, originalTop;
    if (!original || !PositionOf(copy, left, top) || !PositionOf(*original, originalLeft, originalTop)) return;
    if (left != originalLeft || top != originalTop) return;
    copy.FindProperty(u"Left")->SetValue(TFormValue::FromInteger(left + Offset));
    copy.FindProperty(u"Top")->SetValue(TFormValue::FromInteger(top + Offset));
}

}  // namespace

std::string ComponentsText(const std::string& formText, const std::vector<String>& names)
{
    TFormFile form = TFormFile::Parse(formText);
    std::string text;
    for (const String& name : names)
        if (TFormObject* object = FindObject(form.Root, name)) {
            ForgetLayout(*object);
            text += FormObjectText(*object, 0, "\n") + "\n";
        }
    return text;
}

std::string PasteComponentsText(const std::string& formText, const std::string& clipboard, std::vector<String>& pasted,
                                const String& parent)
{
    TFormFile form = TFormFile::Parse(formText);
    TFormFile clip = ParseObjects(clipboard);
    if (clip.Root.Children.empty()) throw EReadError(u"The clipboard holds no components");
    TFormObject* target = parent.empty() || SameText(parent, form.Root.Name()) ? &form.Root : FindObject(form.Root, parent);
    if (!target) throw EReadError(u"The form has no " + parent + u" to paste into");
    for (auto& object : clip.Root.Children) OffsetFromOriginal(*object, target->FindChild(object->Name()));

    std::vector<String> taken;
    CollectNames(form.Root, taken);
    std::map<String, String> renamed;  // upper-case old name: new name
    std::function<void(TFormObject&)> rename = [&](TFormObject& object) {
        if (String name = object.Name(); !name.empty()) {
            if (Taken(taken, name)) {
                String free = FreeName(name, taken);
                renamed[UpperCase(name)] = free;
                object.SetName(free);
                object.DropHead();  // written anew from the fields
                name = free;
            }
            taken.push_back(UpperCase(name));
        }
        for (auto& child : object.Children) rename(*child);
    };
    std::function<void(TFormObject&)> relink = [&](TFormObject& object) {
        for (TFormProperty& prop : object.Properties()) {
            if (prop.Value.Kind != TFormValueKind::vaIdent) continue;
            auto it = renamed.find(UpperCase(prop.Value.Str()));
            if (it != renamed.end()) prop.SetValue(TFormValue::FromIdent(it->second));
        }
        for (auto& child : object.Children) relink(*child);
    };
    pasted.clear();
    for (auto& object : clip.Root.Children) {
        rename(*object);
        pasted.push_back(object->Name());
    }
    for (auto& object : clip.Root.Children) {
        relink(*object);
        ForgetLayout(*object);
    }
    if (target != &form.Root || form.Format != TFormFormat::ffText) {
        // Made anew inside the parent, laid out canonically at its children's indentation
        // (a binary stream has no layout: the objects go in as they are).
        for (auto& object : clip.Root.Children) target->Children.push_back(std::move(object));
        return form.Text();
    }
    // Each pasted object goes in anew, laid out canonically at the root's indentation and
    // with the form's line breaks, just before the root's "end"; the rest keeps its bytes.
    std::string added;
    for (auto& object : clip.Root.Children) added += form.LineBreak + "  " + FormObjectText(*object, 2, form.LineBreak);
    std::string text = form.Text();
    std::string tail = std::string(form.Root.EndLeading().value_or(form.LineBreak)) +
                       std::string(form.Root.End().empty() ? "end" : form.Root.End()) + std::string(form.Trailing);
    if (text.size() < tail.size() || text.compare(text.size() - tail.size(), tail.size(), tail) != 0)
        throw EReadError(u"The form's text does not end with its root's end");
    return text.insert(text.size() - tail.size(), added);
}
