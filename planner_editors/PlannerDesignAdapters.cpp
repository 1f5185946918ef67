#include "planner_editors/PlannerDesignAdapters.h"

#include "db/SQLiteDataSet.h"
#include "planner/Iwdbwebplanner.h"
#include "planner/Iwwebplanner.h"
#include "planner_editors/PlannerPainter.h"
#include "rtl/SysUtils.h"

#include <filesystem>

QEV_DEFINE_CLASS(TPlannerDesignAdapter, TDesignAdapter)
QEV_DEFINE_CLASS(TItemSourceDesignAdapter, TDesignAdapter)
QEV_DEFINE_CLASS(TSQLiteDataSetDesignAdapter, TDesignAdapter)

namespace {

const char16_t PlannerPage[] = u"IntraWeb";

}  // namespace

bool TPlannerDesignAdapter::GetBounds(const TComponent* Component, TRect& Bounds)
{
    auto* planner = As<TKAVCustomWebPlanner>(const_cast<TComponent*>(Component));
    Bounds = Rect(planner->Left(), planner->Top(), planner->Left() + planner->Width(), planner->Top() + planner->Height());
    return true;
}

void TPlannerDesignAdapter::SetBounds(TComponent* Component, const TRect& Bounds)
{
    auto* planner = As<TKAVCustomWebPlanner>(Component);
    planner->SetLeft(Bounds.Left);
    planner->SetTop(Bounds.Top);
    planner->SetWidth(Bounds.Width());
    planner->SetHeight(Bounds.Height());
}

std::unique_ptr<TBitmap> TPlannerDesignAdapter::Paint(const TComponent* Component)
{
    return PaintPlanner(As<TKAVCustomWebPlanner>(const_cast<TComponent*>(Component)));
}

bool TPlannerDesignAdapter::SelectedFirst(const TComponent*)
{
    return true;
}

String TPlannerDesignAdapter::PalettePage()
{
    return PlannerPage;
}

String TItemSourceDesignAdapter::PalettePage()
{
    return PlannerPage;
}

String TSQLiteDataSetDesignAdapter::PalettePage()
{
    return u"Data Access";
}

void TSQLiteDataSetDesignAdapter::SetDataFolder(TComponent* Component, const String& Folder)
{
    As<TSQLiteDataSet>(Component)->SetBaseDirectory(Folder);
}

String TSQLiteDataSetDesignAdapter::KeepData(TComponent* Component, const String& Folder)
{
    auto* dataSet = As<TSQLiteDataSet>(Component);
    const String& name = dataSet->DatabaseName();
    if (name.empty() || name.find(u'\0') != String::npos) return {};
    std::filesystem::path relative(StringToUtf8(name));
    std::error_code ignored;
    if (!relative.is_relative() || !std::filesystem::is_regular_file(StringToUtf8(dataSet->DatabasePath()), ignored) ||
        std::filesystem::exists(std::filesystem::path(StringToUtf8(Folder)) / relative, ignored))
        return {};
    dataSet->SetDatabaseName(dataSet->DatabasePath());
    return u"DatabaseName";
}

void RegisterPlannerDesignAdapters()
{
    RegisterDesignAdapter(TKAVCustomWebPlanner::StaticClass(), TPlannerDesignAdapter::StaticClass());
    RegisterDesignAdapter(TKAVDBItemSource::StaticClass(), TItemSourceDesignAdapter::StaticClass());
    RegisterDesignAdapter(TSQLiteDataSet::StaticClass(), TSQLiteDataSetDesignAdapter::StaticClass());
}
