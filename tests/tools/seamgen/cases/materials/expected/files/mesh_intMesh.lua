
local mesh_IMAT1_elements = {
{      10,       9,      12,      11},
{      38,      37,      40,      39},
}

local mesh_IMAT3_elements = {
{       6,       5,       8,       7},
{      22,      21,      24,      23},
}

local mesh_IMAT10_elements = {
{      14,      13,      16,      15},
}

local mesh_IMAT12_elements = {
{       2,       1,       4,       3},
{      34,      33,      36,      35},
}
local mesh_groups_elements ={ mesh_IMAT1_elements,mesh_IMAT3_elements,
mesh_IMAT10_elements,
mesh_IMAT12_elements,} 
return mesh_groups_elements 
