
local mesh_IMAT1_elements = {
{      21,      22,      17,      16,      36,      37,      32,      31},
{      22,      23,      18,      17,      37,      38,      33,      32},
{      26,      27,      22,      21,      41,      42,      37,      36},
{      27,      28,      23,      22,      42,      43,      38,      37},
}

local mesh_IMAT2_elements = {
{      23,      24,      19,      18,      38,      39,      34,      33},
{      24,      25,      20,      19,      39,      40,      35,      34},
{      28,      29,      24,      23,      43,      44,      39,      38},
{      29,      30,      25,      24,      44,      45,      40,      39},
}
local mesh_groups_elements ={ mesh_IMAT1_elements,mesh_IMAT2_elements,} 
return mesh_groups_elements 
