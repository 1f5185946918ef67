// Registration of the planner's design-time editors with the design host.
#pragma once

// Makes the package's fifteen registrations; the host calls it once, after Initialize.
void Register();

// The unit's entries in the package's unit table: the initialisation registers the design
// adapters of the planner's classes (planner_editors/PlannerDesignAdapters.h).
void IWWebPlannerDERegInitialization();
void IWWebPlannerDERegFinalization();
