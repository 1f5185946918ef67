-- The appointments that the example planner's item source reads.
-- Rebuild with: rm -f planner.db && sqlite3 planner.db < planner.sql
CREATE TABLE Appointments (
  Id INTEGER PRIMARY KEY,
  StartTime TEXT NOT NULL,
  EndTime TEXT NOT NULL,
  Subject TEXT NOT NULL,
  Notes TEXT NOT NULL DEFAULT '',
  Room TEXT NOT NULL,
  Color INTEGER NOT NULL DEFAULT 16777215
);

CREATE TABLE Rooms (
  Name TEXT PRIMARY KEY,
  Seats INTEGER NOT NULL
);

INSERT INTO Rooms VALUES ('Atlas', 8), ('Borealis', 4), ('Cirrus', 12);

INSERT INTO Appointments (StartTime, EndTime, Subject, Notes, Room, Color) VALUES
  ('2026-03-02 09:00', '2026-03-02 09:15', 'Stand-up', 'Daily, keep it short', 'Atlas', 15794160),
  ('2026-03-02 10:00', '2026-03-02 11:30', 'Design review', 'Planner editors', 'Cirrus', 14745599),
  ('2026-03-02 12:30', '2026-03-02 13:00', 'Lunch with the web team', '', 'Borealis', 13434828),
  ('2026-03-02 14:00', '2026-03-02 15:00', 'Release planning', 'Bring the burn-down chart', 'Atlas', 16777164),
  ('2026-03-03 09:00', '2026-03-03 09:15', 'Stand-up', 'Daily, keep it short', 'Atlas', 15794160);
