// The form file reader on any bytes: either EReadError naming the line, or a tree that
// writes back byte for byte; that, with every kept text dropped, is written in the
// canonical layout as text that reads back to the same objects and values; and that, with
// its values rewritten or properties removed, is written as text that reads back as edited.
#include "formfile/FormFile.h"
#include "FuzzCheck.h"
#include "rtl/SysUtils.h"

#include <cmath>

namespace {

bool SameValue(const TFormValue& a, const TFormValue& b);

bool SameProperties(const std::vector<TFormProperty>& a, const std::vector<TFormProperty>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Name() != b[i].Name() || !SameValue(a[i].Value, b[i].Value)) return false;
    return true;
}

bool SameValue(const TFormValue& a, const TFormValue& b)
{
    if (a.Kind != b.Kind) return false;
    switch (a.Kind) {
    case TFormValueKind::vaInteger: return a.Integer() == b.Integer();
    // Bit for bit: the writer must not round a real.
    case TFormValueKind::vaFloat: return a.Float() == b.Float() && std::signbit(a.Float()) == std::signbit(b.Float());
    case TFormValueKind::vaString:
    case TFormValueKind::vaIdent: return a.Str() == b.Str();
    case TFormValueKind::vaSet: return a.Elements() == b.Elements();
    case TFormValueKind::vaBinary: return a.Bytes() == b.Bytes();
    case TFormValueKind::vaList: {
        std::vector<TFormValue> x = a.List(), y = b.List();
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (!SameValue(x[i], y[i])) return false;
        return true;
    }
    case TFormValueKind::vaCollection:
        if (a.Items().size() != b.Items().size()) return false;
        for (size_t i = 0; i < a.Items().size(); ++i)
            if (!SameProperties(a.Items()[i].Properties, b.Items()[i].Properties)) return false;
        return true;
    }
    return false;
}

// Drops what the tree kept of the file's bytes, so that everything is written anew.
void DropKeptText(TFormValue& value);

void DropKeptText(TFormProperty& prop)
{
    prop.DropLayout();
    DropKeptText(prop.Value);
}

void DropKeptText(TFormValue& value)
{
    if (value.Kind == TFormValueKind::vaList) {
        std::vector<TFormValue> list = value.List();
        for (TFormValue& element : list) DropKeptText(element);
        value = TFormValue::FromList(std::move(list));
        return;
    }
    value.Detach();
    value.CloseLeading() = {};
    for (TFormItem& item : value.Items()) {
        item.DropLayout();
        for (TFormProperty& prop : item.Properties) DropKeptText(prop);
    }
}

void DropKeptText(TFormObject& object)
{
    object.DropLayout();
    for (TFormProperty& prop : object.Properties()) DropKeptText(prop);
    for (auto& child : object.Children) DropKeptText(*child);
}

// What an editor does to a tree: every value rewritten in place, or the first property of
// every object and item removed; the layout around them stays.
void RewriteValues(std::vector<TFormProperty>& props)
{
    for (TFormProperty& prop : props) {
        for (TFormItem& item : prop.Value.Items()) RewriteValues(item.Properties);
        prop.SetValue(prop.Value);
    }
}

void RemoveFirstProperties(std::vector<TFormProperty>& props)
{
    for (TFormProperty& prop : props)
        for (TFormItem& item : prop.Value.Items()) RemoveFirstProperties(item.Properties);
    if (!props.empty()) props.erase(props.begin());
}

template <class Edit>
void EditObjects(TFormObject& object, Edit edit)
{
    edit(object.Properties());
    for (auto& child : object.Children) EditObjects(*child, edit);
}

bool SameObject(const TFormObject& a, const TFormObject& b)
{
    if (a.Kind != b.Kind || a.Name() != b.Name() || a.ClassName() != b.ClassName() || a.Index != b.Index) return false;
    if (!SameProperties(a.Properties(), b.Properties()) || a.Children.size() != b.Children.size()) return false;
    for (size_t i = 0; i < a.Children.size(); ++i)
        if (!SameObject(*a.Children[i], *b.Children[i])) return false;
    return true;
}

// Whether every object lets go of its properties again, as they are as read.
bool FoldsBack(TFormObject& object)
{
    if (!object.Fold()) return false;
    for (auto& child : object.Children)
        if (!FoldsBack(*child)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TFormFile file;
    try {
        file = TFormFile::Parse(text);
    } catch (const EReadError& e) {
        FUZZ_CHECK(e.Message().starts_with(u"Line "));
        return 0;
    }
    FUZZ_CHECK(file.Text() == text);

    // The canonical layout of the same tree must read back to the same objects and values.
    TFormFile rewritten = TFormFile::Parse(text);
    DropKeptText(rewritten.Root);
    const std::string canonical = FormObjectText(rewritten.Root, 0, file.LineBreak) + file.LineBreak;
    TFormFile again;
    try {
        again = TFormFile::Parse(canonical);
    } catch (const EReadError& e) {
        std::fprintf(stderr, "canonical text refused: %s\n%s\n", e.what(), canonical.c_str());
        FUZZ_CHECK(!"the canonical text of a tree reads back");
    }
    FUZZ_CHECK(SameObject(file.Root, again.Root));
    FUZZ_CHECK(again.Text() == canonical);
    // Made from the text now, the properties write the same text, and they go back to it.
    FUZZ_CHECK(file.Text() == text);
    FUZZ_CHECK(FoldsBack(file.Root));
    FUZZ_CHECK(file.Text() == text);

    // Edited trees read back as edited: nothing of the kept layout runs into what changed.
    for (void (*edit)(std::vector<TFormProperty>&) : {RewriteValues, RemoveFirstProperties}) {
        TFormFile edited = TFormFile::Parse(text);
        EditObjects(edited.Root, edit);
        const std::string editedText = edited.Text();
        try {
            // Without a byte order mark the encoding is told from the bytes, so removing the
            // only bytes that aren't UTF-8 makes the rest read as UTF-8.
            TFormFile again = TFormFile::Parse(editedText);
            FUZZ_CHECK(again.Utf8 != edited.Utf8 || SameObject(again.Root, edited.Root));
        } catch (const EReadError& e) {
            std::fprintf(stderr, "edited text refused: %s\n%s\n", e.what(), editedText.c_str());
            FUZZ_CHECK(!"the text of an edited tree reads back");
        }
    }
    return 0;
}
