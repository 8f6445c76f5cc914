-- Prints the groups that a SEAMGEN Lua file returns: a count, then each group's rows.
-- The empty file of a stopped run returns nothing.
local groups = dofile(arg[1])
if groups == nil then
  io.write("no groups\n")
  return
end
assert(type(groups) == "table", "the chunk returns no table")
io.write(#groups, " groups\n")
for g, rows in ipairs(groups) do
  io.write("group ", g, ": ", #rows, " elements\n")
  for _, row in ipairs(rows) do
    io.write(table.concat(row, " "), "\n")
  end
end
