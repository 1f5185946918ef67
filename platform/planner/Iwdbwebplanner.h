// The item source that fills a planner from a data set: which fields hold what.
#pragma once

#include "db/DB.h"

class TKAVDBItemSource : public TComponent {
    QEV_DECLARE_CLASS(TKAVDBItemSource)
public:
    using TComponent::TComponent;

    // The data source, or nothing; freeing it leaves the item source without one.
    TDataSource* GetDataSource() const { return FDataSource; }
    void SetDataSource(TDataSource* value);

    // Names of the data set's fields.
    const String& StartTimeField() const { return FStartTimeField; }
    void SetStartTimeField(const String& value) { FStartTimeField = value; }
    const String& EndTimeField() const { return FEndTimeField; }
    void SetEndTimeField(const String& value) { FEndTimeField = value; }
    const String& KeyField() const { return FKeyField; }
    void SetKeyField(const String& value) { FKeyField = value; }
    const String& NotesField() const { return FNotesField; }
    void SetNotesField(const String& value) { FNotesField = value; }
    const String& SubjectField() const { return FSubjectField; }
    void SetSubjectField(const String& value) { FSubjectField = value; }
    const String& ResourceField() const { return FResourceField; }
    void SetResourceField(const String& value) { FResourceField = value; }

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TDataSource* FDataSource = nullptr;
    String FStartTimeField, FEndTimeField, FKeyField, FNotesField, FSubjectField, FResourceField;
};
