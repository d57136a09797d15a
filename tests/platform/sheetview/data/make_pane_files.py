#!/usr/bin/python3
# Writes the .xls files with divided windows that the grid's tests open, as another program saves
# them: cell (r, c) holds r * 100 + c so that a test can tell which cell it sees.
# Needs xlwt (Debian: python3-xlwt). LibreOffice opens both and saves the same pane records.
import xlwt


def book(name):
    wb = xlwt.Workbook()
    ws = wb.add_sheet(name)
    for r in range(120):
        for c in range(20):
            ws.write(r, c, (r + 1) * 100 + c + 1)
    return wb, ws


# Rows 1-3 and column A frozen; the lower right pane scrolled to start at B40.
wb, ws = book('Frozen')
ws.panes_frozen = True
ws.remove_splits = True
ws.horz_split_pos = 3
ws.vert_split_pos = 1
ws.horz_split_first_visible = 39
ws.vert_split_first_visible = 1
wb.save('frozen-scrolled.xls')

# Split 1500 twips down and 2000 across; the upper panes begin at row 5, the left ones at
# column B, the lower right one at F30, which is active.
wb, ws = book('Split')
ws.panes_frozen = False
ws.split_position_units_are_twips = True
ws.horz_split_pos = 1500
ws.vert_split_pos = 2000
ws.horz_split_first_visible = 29
ws.vert_split_first_visible = 5
ws.first_visible_row = 4
ws.first_visible_col = 1
ws.active_pane = 0
wb.save('split-scrolled.xls')
