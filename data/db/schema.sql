-- The plan database. Text compares without regard to case, as the program expects; truth values
-- are 0/1; dates are ISO-8601 text. Column order is part of the format: the print and zip lists
-- read `file` by position, and plan project files carry `plan` and `checklist` rows in table order.

CREATE TABLE IF NOT EXISTS "user" (
    username_tx TEXT COLLATE NOCASE,
    password_tx TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS user_key ON "user"(username_tx);

CREATE TABLE IF NOT EXISTS plan (
    username_tx TEXT COLLATE NOCASE,
    plan_tx TEXT COLLATE NOCASE,
    create_dt TEXT,
    desc_tx TEXT COLLATE NOCASE,
    linked INTEGER,
    newbiz INTEGER
);
CREATE INDEX IF NOT EXISTS plan_key ON plan(username_tx, plan_tx);

CREATE TABLE IF NOT EXISTS file (
    filename_tx TEXT COLLATE NOCASE,
    title_tx TEXT COLLATE NOCASE,
    index_nb INTEGER,
    checklist_in INTEGER
);
CREATE INDEX IF NOT EXISTS file_key ON file(filename_tx);

CREATE TABLE IF NOT EXISTS checklist (
    username_tx TEXT COLLATE NOCASE,
    plan_tx TEXT COLLATE NOCASE,
    filename_tx TEXT COLLATE NOCASE,
    start_dt TEXT,
    comp_dt TEXT
);
CREATE INDEX IF NOT EXISTS checklist_key ON checklist(username_tx, plan_tx, filename_tx);

CREATE TABLE IF NOT EXISTS margin (
    username_tx TEXT COLLATE NOCASE,
    filename_tx TEXT COLLATE NOCASE,
    top_nb INTEGER,
    bottom_nb INTEGER,
    left_nb INTEGER,
    right_nb INTEGER,
    height_nb INTEGER,
    width_nb INTEGER
);
CREATE INDEX IF NOT EXISTS margin_key ON margin(username_tx, filename_tx);

CREATE TABLE IF NOT EXISTS recentplan (
    username_tx TEXT COLLATE NOCASE,
    filename_tx TEXT COLLATE NOCASE,
    seq_nb INTEGER
);
CREATE TABLE IF NOT EXISTS recentdoc (
    username_tx TEXT COLLATE NOCASE,
    filename_tx TEXT COLLATE NOCASE,
    seq_nb INTEGER
);
CREATE TABLE IF NOT EXISTS recentsheet (
    username_tx TEXT COLLATE NOCASE,
    filename_tx TEXT COLLATE NOCASE,
    seq_nb INTEGER
);

CREATE TABLE IF NOT EXISTS tempfile (
    filename_tx TEXT COLLATE NOCASE,
    index_nb INTEGER
);
