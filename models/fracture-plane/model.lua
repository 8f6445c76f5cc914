-- Diffusion along a fracture between two blocks of hexahedra. The blocks and the fracture come
-- from SEAMGEN's sample: the mesh is read from tools/seamgen/samples/two_blocks.int, and the
-- fracture's interface elements from two_blocks_intMesh.lua beside this file, which SEAMGEN
-- wrote for that sample (scripts/main.sh runs it again on the sample).
-- A concentration of 1 is held at one corner of the fracture; the solute spreads along the
-- fracture plane and across its two faces. The blocks are not part of this physics.

local function readMesh(path)
  local f = assert(io.open(path, "r"))
  local text = f:read("*a")
  f:close()
  local nodes, hexes = {}, {}
  local section = text:match("%%NODES\n[^\n]*\n(.-)%%ELEMENTS")
  for id, x, y, z in section:gmatch("(%d+)%s+(%S+)%s+(%S+)%s+(%S+)") do
    nodes[tonumber(id)] = { tonumber(x), tonumber(y), tonumber(z) }
  end
  local elements = text:match("%%ELEMENTS\n[^\n]*\n[^\n]*\n(.-)%%END_DAT")
  for line in elements:gmatch("[^\n]+") do
    local ids = {}
    for n in line:gmatch("%d+") do ids[#ids + 1] = tonumber(n) end
    for k = 2, 9 do hexes[#hexes + 1] = ids[k] end
  end
  return nodes, hexes
end

local nodes, hexes = readMesh(modelFolder .. "/../../tools/seamgen/samples/two_blocks.int")
local fracture = dofile(modelFolder .. "/two_blocks_intMesh.lua")

model = {
  mesh = {
    nodes = nodes,
    cells = { { type = 13, nodes = hexes } },   -- cells 1 to 16: the blocks
    groups = fracture,                            -- cells 17 to 24: the fracture (type 17)
    groupNames = { "fracture, material 1", "fracture, material 2" },
  },
  physics = {
    type = "interface",
    name = "fracture",
    properties = {   -- one row per material
      { D = 1e-6, k = 1, phi = 0.5, An = 1e-3, v = { 0, 0, 0 } },
      { D = 2e-6, k = 1, phi = 0.5, An = 1e-3, v = { 0, 0, 0 } },
    },
    stateVars = { C = 0 },
    bc = { { type = "fixed concentration / cell", cells = { { cell = 17, Cells_Node = 1, C = 1 } } } },
  },
  -- The transfer across the fracture is stiff: backward Euler (theta 1) damps it where
  -- Crank-Nicolson would let it oscillate at this step.
  time = { start = 0, stop = 2e6, step = 2e4, theta = 1, output = { 5e5, 2e6 } },
  output = "fracture-plane.csv",
}
