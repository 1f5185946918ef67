// What the form file targets check of a tree: values and objects compared bit for bit,
// and the edits an editor makes (every value rewritten in place, the first property of every
// object and item removed).
#pragma once

#include "formfile/FormFile.h"

#include <cmath>
#include <vector>

inline bool SameValue(const TFormValue& a, const TFormValue& b);

inline bool SameProperties(const std::vector<TFormProperty>& a, const std::vector<TFormProperty>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Name() != b[i].Name() || !SameValue(a[i].Value, b[i].Value)) return false;
    return true;
}

inline bool SameValue(const TFormValue& a, const TFormValue& b)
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

// What an editor does to a tree: every value rewritten in place, or the first property of
// every object and item removed; the layout around them stays.
inline void RewriteValues(std::vector<TFormProperty>& props)
{
    for (TFormProperty& prop : props) {
        for (TFormItem& item : prop.Value.Items()) RewriteValues(item.Properties);
        prop.SetValue(prop.Value);
    }
}

inline void RemoveFirstProperties(std::vector<TFormProperty>& props)
{
    for (TFormProperty& prop : props)
        for (TFormItem& item : prop.Value.Items()) RemoveFirstProperties(item.Properties);
    if (!props.empty()) props.erase(props.begin());
}

template <class Edit>
inline void EditObjects(TFormObject& object, Edit edit)
{
    edit(object.Properties());
    for (auto& child : object.Children) EditObjects(*child, edit);
}

inline bool SameObject(const TFormObject& a, const TFormObject& b)
{
    if (a.Kind != b.Kind || a.Name() != b.Name() || a.ClassName() != b.ClassName() || a.Index != b.Index) return false;
    if (!SameProperties(a.Properties(), b.Properties()) || a.Children.size() != b.Children.size()) return false;
    for (size_t i = 0; i < a.Children.size(); ++i)
        if (!SameObject(*a.Children[i], *b.Children[i])) return false;
    return true;
}

// Whether every object lets go of its properties again, as they are as read.
inline bool FoldsBack(TFormObject& object)
{
    if (!object.Fold()) return false;
    for (auto& child : object.Children)
        if (!FoldsBack(*child)) return false;
    return true;
}
