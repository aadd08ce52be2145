// Translation tables.
